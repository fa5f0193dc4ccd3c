/*
 * Lays a report template out over bound data sets and produces a PreparedReport made of pages,
 * placed bands and placed items. prepare() builds a Layout, whose constructor gives each data set
 * a schema slot: the bound sets come first, then the standard names left unbound. run() lays out
 * every template page in turn and then works out again the texts that need the total page count.
 * Within a page, startPage runs the page-start hook, place() evaluates a band and breaks to
 * newPage when the band does not fit, and finishPage fills the page header and footer over that
 * page's rows. Layout is also the evaluation context: expressions read fields, variables and
 * aggregates through m_scope, which every placement sets before it evaluates. Failures and stops
 * leave the layout as exceptions, and prepare() turns them into the result's error or stopped
 * flag.
 */
#include "ReportLayout.h"
#include "NumberText.h"

#include "Clock.h"
#include "ReportExpression.h"
#include "ReportFormat.h"
#include "ReportNames.h"
#include "ReportPageFit.h"
#include "ReportPainter.h"
#include "ReportProgress.h"

#include <QHash>
#include <QRegularExpression>
#include <array>
#include <cmath>
#include <deque>
#include <unordered_map>

// Used by the page-start hook. Returns nullptr when the start carries no sets or schema, or when
// the name has no slot. It also returns nullptr for an unbound standard name, because such slots
// lie past the end of the bound sets.
ReportDataSet *ReportPageStart::dataSet(const QString &name)
{
    if (!sets || !schema)
        return nullptr;
    // The schema's slots begin with the bound sets, in this order; the unbound names follow.
    const int slot = schema->dataSetSlot(name);
    return slot >= 0 && slot < int(sets->size()) ? &(*sets)[size_t(slot)].second : nullptr;
}

// Returns an empty QVariant when there is no master data set or when masterRow is -1, which
// happens on a page started with no master rows.
QVariant ReportPageStart::masterValue(const QString &field)
{
    const ReportDataSet *set = dataSet(masterDataSet);
    return set && masterRow >= 0 ? set->value(masterRow, field) : QVariant();
}

// Builds the message from a generic report label, or "object" and its name when one is set. The
// expression follows in brackets when there is one, and the message comes last.
QString ReportPrepareError::text() const
{
    QString where = objectName.isEmpty() ? QStringLiteral("报表") : QStringLiteral("对象 %1").arg(objectName);
    if (!expression.isEmpty())
        where += QStringLiteral(" 的表达式 [%1]").arg(expression);
    return QStringLiteral("%1 出错：%2").arg(where, message);
}

namespace ReportLayout {

namespace {

// Tolerance for comparing positions and heights. A band that overshoots the body's bottom by less
// than this still counts as fitting.
constexpr double kEpsilon = 0.001; // mm

// Thrown out of the layout with what failed.
struct LayoutFailure {
    // Caught in prepare() and copied into the result's error.
    ReportPrepareError error;
};

// Thrown out of the layout when its progress asks it to stop.
struct LayoutStopped {
};

using Rows = std::shared_ptr<const QVector<int>>;

// The rows an aggregate runs over and the row each data set stands on.
struct Scope {
    // The constructor fails when the bound sets plus the unbound standard names exceed this count.
    static constexpr int kMaxSets = 8; // the layout refuses more data sets
    // Indexed by schema slot. A value of -1 means the slot is not pinned, and fieldValue then
    // falls back to the set's first visible row.
    std::array<int, kMaxSets> row{};
    // The rows an aggregate over the master band runs over: all master rows, a group's rows, or
    // one page's rows. The vectors are shared, so the per-row scope copies do not copy them.
    Rows masterRows;
    // The rows an aggregate over the detail band runs over; null while no master row with details
    // is in scope.
    Rows detailRows;
    // One-based line number within the band run, for example master index plus 1 or detail index
    // plus 1.
    int line = 0;
    // The page number texts see. Each placement sets it to the current page count.
    int page = 0;
    // Index into m_bandSets that aggregates use when the expression names no band.
    int defaultBand = 0; // 0 master band, 1 detail band
    bool continued = false; // a band repeated at the top of a continuation page

    Scope() { row.fill(-1); }

    // The row the data set of a slot stands on: -1 until a band runs over it.
    int &rowOf(int slot)
    {
        Q_ASSERT(slot >= 0 && slot < kMaxSets);
        return row[size_t(slot)];
    }
    int rowOf(int slot) const
    {
        Q_ASSERT(slot >= 0 && slot < kMaxSets);
        return row[size_t(slot)];
    }
};

// One object of a compiled band. The object pointer points into the Layout's own copy of the
// template.
struct CompiledObject {
    const ReportObject *object = nullptr;
    // Left empty for every object type except Text and Barcode; evaluateText then yields an empty
    // text.
    std::optional<ReportText> text;
    // Objects that set this are worked out again in run() once all pages are counted.
    bool usesTotalPages = false;
    // What tells the table export that the text may be a number: the one
    // field the text consists of (its stored type), else one expression alone
    // or a number display format (the export then reads the printed text).
    int fieldSlot = -1, fieldColumn = -1;
    // showsNumber falls back to this flag when no single field was found for the object.
    bool numberFormat = false;
};

struct CompiledBand {
    const ReportBand *band = nullptr;
    std::vector<CompiledObject> objects;
    // Set when any object uses the total page count. commit() then records the placed band in
    // m_deferred.
    bool usesTotalPages = false;
    // Set when any Text object has autoHeight; evaluateBand grows a band's height only when this
    // is set.
    bool stretches = false;
};

// A placed band whose texts must be worked out again once the page count is known.
struct Deferred {
    // Zero-based index into the result's pages.
    int page;
    int bandIndex; // in the page's bands
    const CompiledBand *band;
    // The scope as pinned at placement, so the later pass reads the same rows.
    Scope scope;
};

// One preparation run over one template and one set of data sets, used once by prepare().
class Layout : public ReportEvaluationContext
{
public:
    // Copies the template, so the prepared report owns it and page fitting scales this copy.
    // Copies the data sets into m_sets, so filters set by the page-start hook change only this
    // layout's copies.
    Layout(const ReportTemplate &report, const ReportDataSets &dataSets, const ReportPageStartHook &hook,
           ReportProgress *progress)
        : m_hook(hook)
        , m_progress(progress)
    {
        m_result = std::make_shared<PreparedReport>();
        m_template = std::make_shared<ReportTemplate>(report);
        m_result->reportTemplate = m_template;
        m_sets.assign(dataSets.begin(), dataSets.end());
        // A standard name is kept as unbound when no bound set has it; the comparison ignores
        // case. A band that reads an unbound set then fails in dataBandSlot with a message that
        // the set has no bound data.
        for (const QString &standard : {ReportNames::dataSet1(), ReportNames::dataSet2()}) {
            bool bound = false;
            for (const auto &[name, set] : m_sets)
                bound = bound || name.compare(standard, Qt::CaseInsensitive) == 0;
            if (!bound)
                m_unbound << standard;
        }
        // Thrown from the constructor; prepare() builds the Layout inside its try block, so this
        // becomes a result error.
        if (m_sets.size() + m_unbound.size() > Scope::kMaxSets)
            fail({}, {}, QStringLiteral("数据集太多"));
        // Slot order: bound sets in m_sets order, then unbound names with a null set.
        // ReportPageStart::dataSet relies on this order. The schema keeps pointers into m_sets.
        for (const auto &[name, set] : m_sets) {
            m_schema.dataSetNames << name;
            m_schema.dataSets.push_back(&set);
        }
        for (const QString &name : m_unbound) {
            m_schema.dataSetNames << name;
            m_schema.dataSets.push_back(nullptr);
        }
    }

    // During layout m_totalPages is still 0, so texts that use the total page count first come out
    // with 0. The loop after layout counts gives them the real value: on a 3-page report a page
    // footer first evaluates with a total of 0 and gets 3 here.
    std::shared_ptr<PreparedReport> run()
    {
        for (int p = 0; p < m_template->pages.size(); ++p)
            layOutTemplatePage(p);
        m_totalPages = m_result->pageCount();
        // Restores each deferred band's pinned scope and rewrites only the items whose objects use
        // the total page count. Item indices follow firstItem, because commit placed one item per
        // object in object order.
        for (const Deferred &d : m_deferred) {
            PreparedPage &page = m_result->pages[d.page];
            m_scope = d.scope;
            Q_ASSERT(d.bandIndex >= 0 && d.bandIndex < page.bands.size());
            const PreparedBand &placed = page.bands.at(d.bandIndex);
            // The band's items were placed one per object, from its first item on.
            Q_ASSERT(placed.itemCount == int(d.band->objects.size()));
            Q_ASSERT(placed.firstItem >= 0 && placed.firstItem + placed.itemCount <= page.items.size());
            int item = placed.firstItem;
            for (const CompiledObject &c : d.band->objects) {
                if (c.usesTotalPages)
                    page.items[item].text = evaluateText(c);
                ++item;
            }
        }
        return m_result;
    }

    // ------------------------------------------------ evaluation context

    QVariant fieldValue(int dataSet, int column) override
    {
        const ReportDataSet &set = boundSet(dataSet);
        int row = m_scope.rowOf(dataSet);
        if (row < 0)
            row = cursorRow(dataSet);
        assertRowOf(set, row);
        return set.value(row, column);
    }

    // Date is today at midnight, taken from Clock; Time is today's clock time as HH:mm:ss text.
    ReportValue variable(ReportVariable variable) override
    {
        switch (variable) {
        case ReportVariable::PageNumber:
            return ReportValue::number(double(m_scope.page));
        case ReportVariable::TotalPages:
            return ReportValue::number(double(m_totalPages));
        case ReportVariable::Date:
            return ReportValue::dateTime(QDateTime(Clock::get().today(), QTime(0, 0)), false);
        case ReportVariable::Time:
            return ReportValue::text(Clock::get().now().time().toString(QStringLiteral("HH:mm:ss")));
        case ReportVariable::LineNumber:
            return ReportValue::number(double(m_scope.line));
        case ReportVariable::Continued:
            return ReportValue::number(m_scope.continued ? 1.0 : 0.0);
        }
        return {};
    }

    // A band of -1 means the scope's default band, and an index past the page's data bands falls
    // back to the master band. Count returns the row count without evaluating anything. Sum and
    // Avg demand that every value converts to an amount. Min and Max skip null values; they
    // compare as amounts when both values convert, else by display text. Over no rows, Sum gives 0
    // while Avg, Min and Max give a null value.
    ReportValue aggregate(ReportAggregate function, int band, const ReportExpressionNode *argument) override
    {
        if (band < 0)
            band = m_scope.defaultBand;
        if (band >= int(m_bandSets.size()))
            band = 0;
        if (m_bandSets.empty())
            throw ReportExpressionError(QStringLiteral("这一页没有数据区"));
        const int slot = m_bandSets.at(size_t(band));
        // Only the detail band's aggregates read detailRows; every other band index reads
        // masterRows.
        const Rows rows = band == m_detailBandIndex ? m_scope.detailRows : m_scope.masterRows;
        const int count = rows ? int(rows->size()) : 0;
        if (function == ReportAggregate::Count)
            return ReportValue::number(double(count));
        // Each row pins the band's slot in m_scope so the argument reads that row; the saved scope
        // is restored afterwards and before throwing.
        const Scope saved = m_scope;
        Amount sum;
        std::optional<ReportValue> best;
        for (int i = 0; i < count; ++i) {
            m_scope.rowOf(slot) = rows->at(i);
            // The rows a band runs over are rows of the band's own data set.
            assertRowOf(boundSet(slot), rows->at(i));
            const ReportValue v = ReportExpression::evaluateNode(argument, *this);
            if (function == ReportAggregate::Sum || function == ReportAggregate::Avg) {
                const std::optional<Amount> a = v.toAmount();
                if (!a) {
                    m_scope = saved;
                    throw ReportExpressionError(QStringLiteral("“%1”不是数字，不能求和").arg(v.display()));
                }
                sum += *a;
            } else if (!v.isNull()) {
                const std::optional<Amount> a = v.toAmount(), b = best ? best->toAmount() : std::nullopt;
                const bool better = !best
                    || (a && b ? (function == ReportAggregate::Min ? *a < *b : *a > *b)
                               : (function == ReportAggregate::Min ? v.display() < best->display()
                                                                   : v.display() > best->display()));
                if (better)
                    best = v;
            }
        }
        m_scope = saved;
        switch (function) {
        case ReportAggregate::Sum:
            return ReportValue::number(sum);
        case ReportAggregate::Avg:
            // Divides by the row count, for example a sum of 10 over 4 rows gives 2.5. Every row
            // was summed, because a value that is not a number throws first.
            return count == 0 ? ReportValue() : ReportValue::number(Amount::fromDouble15(sum.toDouble() / count));
        default:
            return best ? *best : ReportValue();
        }
    }

private:
    // Caught in prepare() as the result's error, with the object name and expression given here.
    [[noreturn]] void fail(const QString &object, const QString &expression, const QString &message)
    {
        throw LayoutFailure{{object, expression, message}};
    }

    // Between rows: tells the progress how far the layout is, and stops when it asks.
    void proceed(qint64 done, qint64 total)
    {
        if (m_progress && !m_progress->proceed(done, total))
            throw LayoutStopped{};
    }

    // A data set a field, a band or an aggregate reads: compiling refused an unbound one.
    const ReportDataSet &boundSet(int slot) const
    {
        Q_ASSERT(slot >= 0 && slot < int(m_schema.dataSets.size()));
        Q_ASSERT(m_schema.dataSets.at(size_t(slot)));
        return *m_schema.dataSets.at(size_t(slot));
    }

    // The row a data set stands on: one of its rows, or -1 when it has none to stand on.
    static void assertRowOf([[maybe_unused]] const ReportDataSet &set, [[maybe_unused]] int row)
    {
        Q_ASSERT(row >= -1 && row < set.rowCount());
    }

    // Where a data set stands when no band runs over it: its first row that passes its filter.
    int cursorRow(int slot) const
    {
        const ReportDataSet *set = m_schema.dataSets.at(size_t(slot));
        if (!set)
            return -1;
        const QVector<int> &visible = set->visibleRows();
        return visible.isEmpty() ? -1 : visible.first();
    }

    // The scope with every data set pinned to the row it stands on now, so the
    // texts come out the same when worked out later (page header and footer at
    // the end of the page, page counts at the end of the report).
    Scope pinned(Scope s) const
    {
        for (int i = 0; i < int(m_schema.dataSets.size()); ++i)
            if (s.rowOf(i) < 0)
                s.rowOf(i) = cursorRow(i);
        return s;
    }

    // An expression error becomes a LayoutFailure carrying this object's name; fail never returns.
    QString evaluateText(const CompiledObject &c)
    {
        if (!c.text)
            return {};
        try {
            return c.text->evaluate(*this, c.object->displayFormat);
        } catch (const ReportExpressionError &e) {
            fail(c.object->name, e.expression, e.text);
        }
    }

    // Compiles against the schema, which by now holds this template page's band names. An object
    // with a print text is compiled as a literal and gets no number detection. Any compile error
    // fails the layout with the object's name.
    CompiledBand compileBand(const ReportBand *band)
    {
        CompiledBand cb;
        cb.band = band;
        for (const ReportObject &o : band->objects) {
            CompiledObject c;
            c.object = &o;
            if (o.type == ReportObjectType::Text || o.type == ReportObjectType::Barcode) {
                try {
                    // A print's own text (a header, a name) is printed as it stands.
                    c.text = o.printText ? ReportText::literal(*o.printText) : ReportText::compile(o.text, m_schema);
                } catch (const ReportExpressionError &e) {
                    fail(o.name, e.expression, e.text);
                }
                // c.text is set here because a failed compile has already thrown.
                c.usesTotalPages = c.text->usesTotalPages();
                cb.usesTotalPages = cb.usesTotalPages || c.usesTotalPages;
                if (o.type == ReportObjectType::Text && !o.printText)
                    findNumberKind(c);
            }
            // Only autoHeight Text objects can make the band taller.
            cb.stretches = cb.stretches || (o.type == ReportObjectType::Text && o.autoHeight);
            cb.objects.push_back(std::move(c));
        }
        return cb;
    }

    // When the whole text is exactly [Set."Field"], with a set that is bound and a column it has,
    // the field's slot and column are recorded so showsNumber checks the stored value. Separately,
    // numberFormat is set when the text is one bracketed expression alone. It is also set when the
    // text is not constant and has a display format that is not a date pattern.
    void findNumberKind(CompiledObject &c)
    {
        const ReportObject &o = *c.object;
        static const QRegularExpression oneField(QStringLiteral("^\\[\\s*(\\w+)\\s*\\.\\s*\"([^\"]*)\"\\s*\\]$"));
        const QRegularExpressionMatch m = oneField.match(o.text.trimmed());
        if (m.hasMatch()) {
            const int slot = m_schema.dataSetSlot(m.captured(1));
            const ReportDataSet *set = slot >= 0 ? m_schema.dataSets.at(size_t(slot)) : nullptr;
            if (set && set->columnOf(m.captured(2)) >= 0) {
                c.fieldSlot = slot;
                c.fieldColumn = set->columnOf(m.captured(2));
            }
        }
        const QStringList expressions = ReportText::expressionSources(o.text);
        const bool oneExpression = expressions.size() == 1
            && o.text.trimmed() == QLatin1Char('[') + expressions.first() + QLatin1Char(']');
        c.numberFormat = oneExpression
            || (!c.text->isConstant() && !o.displayFormat.isEmpty() && !ReportFormat::isDatePattern(o.displayFormat));
    }

    // Checks the field's value at the scope's row (or the cursor row) with NumberText::isNumber.
    // Without a recorded field it returns the compiled flag.
    bool showsNumber(const CompiledObject &c, const Scope &scope) const
    {
        if (c.fieldSlot < 0)
            return c.numberFormat;
        const ReportDataSet &set = boundSet(c.fieldSlot);
        int row = scope.rowOf(c.fieldSlot);
        if (row < 0)
            row = cursorRow(c.fieldSlot);
        assertRowOf(set, row);
        return NumberText::isNumber(set.value(row, c.fieldColumn));
    }

    // ------------------------------------------------ pages

    void layOutTemplatePage(int index)
    {
        // Scaled before anything points into the page.
        for (const QString &column : ReportPageFit::fitToWidth(m_template->pages[index]).notFitting)
            if (!m_result->notFitting.contains(column))
                m_result->notFitting << column;
        // The page was fitted to width just above, before m_page points into it. Columns that did
        // not fit are collected once each in the result.
        const ReportPage &tp = m_template->pages.at(index);
        m_page = &tp;
        m_templatePage = index;

        // Data bands first: their names are what Sum(…, MasterData1) may name.
        const ReportBand *master = tp.band(ReportBandKind::MasterData);
        const ReportBand *detail = tp.band(ReportBandKind::DetailData);
        // The band names and data set slots of the previous template page are replaced, so
        // aggregates can name only this page's data bands.
        m_schema.bandNames.clear();
        m_schema.bandDataSet.clear();
        m_bandSets.clear();
        m_detailBandIndex = -1;
        m_masterSlot = -1;
        m_detailSlot = -1;
        // The master band is index 0 in m_bandSets and the detail band comes after it. When a band
        // names no data set, the master reads dataSet1 and the detail reads dataSet2.
        if (master) {
            m_masterSlot = dataBandSlot(*master, ReportNames::dataSet1());
            m_schema.bandNames << master->name;
            m_schema.bandDataSet.push_back(m_masterSlot);
            m_bandSets.push_back(m_masterSlot);
        }
        if (detail) {
            m_detailSlot = dataBandSlot(*detail, ReportNames::dataSet2());
            m_detailBandIndex = int(m_bandSets.size());
            m_schema.bandNames << detail->name;
            m_schema.bandDataSet.push_back(m_detailSlot);
            m_bandSets.push_back(m_detailSlot);
            // The detail band's slot is checked before this test, so a bad detail data set fails
            // first.
            if (!master)
                fail(detail->name, {}, QStringLiteral("明细数据区需要一个主数据区"));
            // With link fields, a detail row belongs to a master row when its detailField value
            // matches the master row's masterField value. Without them, every visible detail row
            // belongs to every master row.
            if (!detail->masterField.isEmpty()) {
                m_linkMasterColumn = columnOrFail(m_masterSlot, detail->masterField, detail->name);
                m_linkDetailColumn = columnOrFail(m_detailSlot, detail->detailField, detail->name);
            } else {
                m_linkMasterColumn = m_linkDetailColumn = -1;
            }
        }

        // Kept for the whole report: texts with page counts are worked out again at its end.
        std::unordered_map<int, const CompiledBand *> bands;
        // m_compiled is a deque, so the pointers held in bands and m_deferred stay valid as later
        // pages append. emplace keeps the first band of each kind and ignores later ones.
        for (const ReportBand &b : tp.bands) {
            m_compiled.push_back(compileBand(&b));
            bands.emplace(int(b.kind), &m_compiled.back());
        }
        auto compiled = [&](ReportBandKind kind) -> const CompiledBand * {
            const auto it = bands.find(int(kind));
            return it == bands.end() ? nullptr : it->second;
        };
        m_pageHeader = compiled(ReportBandKind::PageHeader);
        m_pageFooter = compiled(ReportBandKind::PageFooter);
        const CompiledBand *title = compiled(ReportBandKind::ReportTitle);
        const CompiledBand *groupHeader = compiled(ReportBandKind::GroupHeader);
        const CompiledBand *groupFooter = compiled(ReportBandKind::GroupFooter);
        const CompiledBand *masterBand = compiled(ReportBandKind::MasterData);
        const CompiledBand *detailHeader = compiled(ReportBandKind::DetailHeader);
        const CompiledBand *detailBand = compiled(ReportBandKind::DetailData);
        const CompiledBand *detailFooter = compiled(ReportBandKind::DetailFooter);
        const CompiledBand *summary = compiled(ReportBandKind::ReportSummary);

        // An expression with no bracket, such as X, is compiled as [X].
        std::optional<ReportText> groupKey;
        if (groupHeader && !groupHeader->band->groupExpression.trimmed().isEmpty()) {
            QString source = groupHeader->band->groupExpression.trimmed();
            if (!source.contains(QLatin1Char('[')))
                source = QLatin1Char('[') + source + QLatin1Char(']');
            try {
                groupKey = ReportText::compile(source, m_schema);
            } catch (const ReportExpressionError &e) {
                fail(groupHeader->band->name, e.expression, e.text);
            }
        }

        // Taken before the first page's hook runs, so filters the hook sets later on the master
        // set do not change which master rows are laid out.
        auto allMaster = std::make_shared<QVector<int>>();
        if (m_masterSlot >= 0)
            *allMaster = m_schema.dataSets.at(size_t(m_masterSlot))->visibleRows();
        m_allMasterRows = allMaster;
        // The all-details list belongs to one template page and is rebuilt lazily by
        // allDetailRows.
        m_allDetailRows.reset();

        Scope base;
        base.masterRows = allMaster;
        base.detailRows = nullptr;
        base.defaultBand = 0;

        // The first page starts on the first master row, or on -1 when there are none, and carries
        // the report title.
        startPage(allMaster->isEmpty() ? -1 : allMaster->first(), true, title, base);

        // Group keys of every row, worked out once.
        QStringList keys;
        // Each key is evaluated with only the master row pinned, through m_scope itself.
        if (groupKey) {
            for (int r : *allMaster) {
                m_scope = base;
                m_scope.rowOf(m_masterSlot) = r;
                try {
                    keys << groupKey->evaluate(*this, {});
                } catch (const ReportExpressionError &e) {
                    fail(groupHeader->band->name, e.expression, e.text);
                }
            }
        }

        Rows groupRows;
        for (int i = 0; i < allMaster->size(); ++i) {
            // Reports progress before each master row and stops when the progress asks.
            proceed(i, allMaster->size());
            const int r = allMaster->at(i);
            Scope s = base;
            s.rowOf(m_masterSlot) = r;
            s.line = i + 1;
            // A group break comes on the first row and whenever the key differs from the previous
            // row's key. For keys A, A, B: at i = 2 the footer runs over rows 0 and 1 on row 1,
            // and the header runs over row 2. Groups are runs of adjacent rows, so a key that
            // reappears later starts a new group.
            if (groupKey && (i == 0 || keys.at(i) != keys.at(i - 1))) {
                if (i > 0 && groupFooter) {
                    Scope f = base;
                    f.rowOf(m_masterSlot) = allMaster->at(i - 1);
                    f.masterRows = groupRows;
                    place(*groupFooter, f);
                }
                auto rows = std::make_shared<QVector<int>>();
                for (int j = i; j < allMaster->size() && keys.at(j) == keys.at(i); ++j)
                    rows->append(allMaster->at(j));
                groupRows = rows;
                Scope h = s;
                h.masterRows = groupRows;
                place(*groupHeader, h);
            }
            // Without a master data band only group headers and footers are placed.
            if (!masterBand)
                continue;
            s.detailRows = detailBand ? detailRowsOf(r) : nullptr;
            // Done before the master band is placed, so a new page can take the master row
            // together with its first details.
            if (detailBand && s.detailRows && !s.detailRows->isEmpty())
                keepWithFirstDetail(*masterBand, detailHeader, *detailBand, s);
            place(*masterBand, s);
            // Appended after place(), which may have started a new page, so the row counts on the
            // page it landed on.
            m_pageMasterRows->append(r);
            if (!detailBand || !s.detailRows || s.detailRows->isEmpty())
                continue;
            Scope d = s;
            d.defaultBand = 1;
            // From here a new page continues this master row's details.
            m_continued = Continued{masterBand->band->reprintOnNewPage ? masterBand : nullptr, s, nullptr, d};
            if (detailHeader) {
                place(*detailHeader, d);
                if (detailHeader->band->reprintOnNewPage)
                    m_continued->header = detailHeader;
            }
            const Rows detailRows = s.detailRows;
            for (int j = 0; j < detailRows->size(); ++j) {
                // Reports the master index, so a master row with many details still lets the
                // progress stop the layout.
                proceed(i, allMaster->size()); // a master row may have thousands of details
                Scope row = d;
                row.rowOf(m_detailSlot) = detailRows->at(j);
                row.line = j + 1;
                place(*detailBand, row);
                m_pageDetailRows->append(detailRows->at(j));
            }
            if (detailFooter)
                place(*detailFooter, d);
            // Breaks after this master row's details repeat nothing.
            m_continued.reset();
        }
        // Closes the last group on the last master row.
        if (groupKey && groupFooter && !allMaster->isEmpty()) {
            Scope f = base;
            f.rowOf(m_masterSlot) = allMaster->last();
            f.masterRows = groupRows;
            place(*groupFooter, f);
        }
        // The summary runs over all master rows and the details of all of them, on the last master
        // row.
        if (summary) {
            Scope s = base;
            if (!allMaster->isEmpty())
                s.rowOf(m_masterSlot) = allMaster->last();
            s.detailRows = allDetailRows();
            place(*summary, s);
        }
        finishPage();
    }

    // A master row never stands alone at a page's foot: when it, its detail
    // header and its first detail row do not fit in what is left of the page
    // but would fit on a new one, the master row starts the next page.
    void keepWithFirstDetail(const CompiledBand &master, const CompiledBand *detailHeader,
                             const CompiledBand &detail, const Scope &masterScope)
    {
        // Skipped at the top of a page, where a break would gain nothing, and for a master band
        // that starts its own page. For example, with the body's bottom at 270, m_y at 250, a need
        // of 30 and a fresh page of 240, the master row moves. With a need of 300 it stays where
        // it is.
        Q_ASSERT(masterScope.detailRows && !masterScope.detailRows->isEmpty()); // it has a first detail row
        if (!m_bodyStarted || master.band->startNewPage)
            return;
        Scope d = masterScope;
        d.defaultBand = 1;
        Scope first = d;
        first.rowOf(m_detailSlot) = masterScope.detailRows->first();
        first.line = 1;
        const double needed = heightOf(master, masterScope) + (detailHeader ? heightOf(*detailHeader, d) : 0)
            + heightOf(detail, first);
        // The space on a new page below its page header.
        const double freshPage = bodyBottom() - m_page->marginTop - (m_pageHeader ? m_pageHeader->band->height : 0);
        if (m_y + needed > bodyBottom() + kEpsilon && needed <= freshPage + kEpsilon)
            newPage(masterScope.rowOf(m_masterSlot));
    }

    // Sets m_scope as a side effect, with the current page's number.
    double heightOf(const CompiledBand &band, Scope scope)
    {
        scope.page = m_result->pageCount();
        m_scope = scope;
        QStringList texts;
        return evaluateBand(band, &texts);
    }

    // Fails when the name has no slot or the slot has no bound set.
    int dataBandSlot(const ReportBand &band, const QString &fallback)
    {
        const QString name = band.dataSet.isEmpty() ? fallback : band.dataSet;
        const int slot = m_schema.dataSetSlot(name);
        if (slot < 0)
            fail(band.name, {}, QStringLiteral("没有名为“%1”的数据集").arg(name));
        if (!m_schema.dataSets.at(size_t(slot)))
            fail(band.name, {}, QStringLiteral("数据集 %1 没有绑定数据").arg(name));
        return slot;
    }

    int columnOrFail(int slot, const QString &field, const QString &band)
    {
        const int column = m_schema.dataSets.at(size_t(slot))->columnOf(field);
        if (column < 0)
            fail(band, {}, QStringLiteral("数据集 %1 中没有字段“%2”").arg(m_schema.dataSetNames.at(slot), field));
        return column;
    }

    // Case-folded text, so link values match regardless of case: "a01" links to "A01".
    static QString linkKey(const QVariant &v)
    {
        return v.toString().toCaseFolded();
    }

    // The detail rows of a master row, over the detail rows the detail data set
    // shows now (a filter set by the page-start hook counts).
    Rows detailRowsOf(int masterRow)
    {
        assertRowOf(boundSet(m_masterSlot), masterRow);
        const ReportDataSet *detail = &boundSet(m_detailSlot);
        if (m_linkMasterColumn < 0)
            return std::make_shared<QVector<int>>(detail->visibleRows());
        if (m_linkVersion != detail->filterVersion() || m_linkSet != detail) {
            m_links.clear();
            for (int r : detail->visibleRows())
                m_links[linkKey(detail->value(r, m_linkDetailColumn))].append(r);
            m_linkVersion = detail->filterVersion();
            m_linkSet = detail;
            m_linkRows.clear();
        }
        const QString key = linkKey(m_schema.dataSets.at(size_t(m_masterSlot))->value(masterRow, m_linkMasterColumn));
        auto cached = m_linkRows.find(key);
        if (cached == m_linkRows.end())
            cached = m_linkRows.insert(key, std::make_shared<QVector<int>>(m_links.value(key)));
        return cached.value();
    }

    // The details of every master row, in master order, computed once per template page. Master
    // rows that share a key contribute that key's details once each.
    Rows allDetailRows()
    {
        if (m_detailSlot < 0)
            return nullptr;
        if (!m_allDetailRows) {
            auto rows = std::make_shared<QVector<int>>();
            for (int r : *m_allMasterRows)
                *rows += *detailRowsOf(r);
            m_allDetailRows = rows;
        }
        return m_allDetailRows;
    }

    // The lowest y a body band may reach: the page height minus the bottom margin and the page
    // footer's height.
    double bodyBottom() const
    {
        const double footer = m_pageFooter ? m_pageFooter->band->height : 0;
        return m_page->size().height() - m_page->marginBottom - footer;
    }

    // The page is appended first, so the number counts it. The hook then runs, and an error text
    // from it fails the layout. The page scope is pinned to the page's first master row. The title
    // is not a body band, so it never breaks a page.
    void startPage(int masterRow, bool first, const CompiledBand *title, const Scope &base)
    {
        PreparedPage page;
        page.templatePage = m_templatePage;
        page.size = m_page->size();
        page.landscape = m_page->landscape;
        page.paperSize = QSizeF(m_page->paperWidth, m_page->paperHeight);
        page.paperName = m_page->paperName;
        m_result->pages.append(page);
        const int number = m_result->pageCount();

        if (m_hook) {
            ReportPageStart start;
            start.pageNumber = number;
            start.masterDataSet = m_masterSlot >= 0 ? m_schema.dataSetNames.at(m_masterSlot) : QString();
            start.masterRow = masterRow;
            start.sets = &m_sets;
            start.schema = &m_schema;
            const QString error = m_hook(start);
            if (!error.isEmpty())
                fail({}, {}, error);
        }

        m_y = m_page->marginTop;
        m_bodyStarted = false;
        m_pageMasterRows = std::make_shared<QVector<int>>();
        m_pageDetailRows = std::make_shared<QVector<int>>();
        Scope s = base;
        if (m_masterSlot >= 0)
            s.rowOf(m_masterSlot) = masterRow;
        s.page = number;
        m_pageScope = pinned(s);

        if (first && title)
            place(*title, base, /*body=*/false);
        // Only space and a band entry with no items are reserved here; finishPage fills the
        // header's items.
        if (m_pageHeader) {
            // Worked out when the page is complete, so it can sum the page's rows.
            m_headerBand = int(m_result->pages.last().bands.size());
            m_headerTop = m_y;
            m_result->pages.last().bands.append(PreparedBand{m_pageHeader->band, m_y, m_pageHeader->band->height, 0, 0});
            m_y += m_pageHeader->band->height;
        } else {
            m_headerBand = -1;
        }
    }

    // The header is evaluated over the page's own master and detail rows, so a header aggregate
    // sums that page's rows. It runs on the last page, so pageCount - 1 is this page.
    void finishPage()
    {
        PreparedPage &page = m_result->pages.last();
        Scope s = m_pageScope;
        s.masterRows = m_pageMasterRows;
        s.detailRows = m_pageDetailRows;
        if (m_pageHeader && m_headerBand >= 0) {
            const int firstItem = int(page.items.size());
            m_scope = s;
            for (const CompiledObject &c : m_pageHeader->objects)
                addItem(page, c, m_headerTop, 0, m_pageHeader->band->height, evaluateText(c));
            // The page header's place, kept by startPage on this page.
            Q_ASSERT(m_headerBand < page.bands.size() && page.bands.at(m_headerBand).band == m_pageHeader->band);
            PreparedBand &placed = page.bands[m_headerBand];
            placed.firstItem = firstItem;
            placed.itemCount = int(page.items.size()) - firstItem;
            if (m_pageHeader->usesTotalPages)
                m_deferred.push_back({m_result->pageCount() - 1, m_headerBand, m_pageHeader, s});
        }
        // The footer sits at a fixed top above the bottom margin; placeEvaluated lets it grow past
        // its height when it stretches.
        if (m_pageFooter) {
            const double top = m_page->size().height() - m_page->marginBottom - m_pageFooter->band->height;
            placeEvaluated(*m_pageFooter, s, top, m_pageFooter->band->height);
        }
    }

    // The page in progress is finished before the next one starts. The new base scope covers all
    // master rows and no details.
    void newPage(int masterRow)
    {
        finishPage();
        Scope base;
        base.masterRows = m_allMasterRows;
        startPage(masterRow, false, nullptr, base);
        if (m_continued) {
            // The page goes on with a master row's details: its master row and
            // detail headings first, where the template asks for them. They do
            // not start the page's body, so the band that broke is placed
            // after them even when it is taller than what is left.
            if (m_continued->master)
                reprint(*m_continued->master, m_continued->masterScope);
            if (m_continued->header)
                reprint(*m_continued->header, m_continued->detailScope);
        }
    }

    // Placed at m_y without a fit check and without starting the body. The scope is marked
    // continued and the band as reprinted.
    void reprint(const CompiledBand &band, Scope scope)
    {
        scope.page = m_result->pageCount();
        scope.continued = true;
        m_scope = scope;
        QStringList texts;
        const double height = evaluateBand(band, &texts);
        commit(band, scope, m_y, height, texts, /*reprinted=*/true);
        m_y += height;
    }

    // stretch is how much the band grew past its template height. For example, a band of 10 grown
    // to 16 gives a stretch of 6. An object at y 4 with height 6 reaches the band's foot and grows
    // to 12, while a zero-height line at y 10 moves to 16. An autoHeight text takes its own text's
    // height, or the whole stretch when it reaches the foot.
    void addItem(PreparedPage &page, const CompiledObject &c, double bandTop, double stretch, double bandHeight,
                 const QString &text, bool number = false)
    {
        const ReportObject &o = *c.object;
        QRectF rect(m_page->marginLeft + o.x, bandTop + o.y, o.width, o.height);
        if (stretch > 0) {
            const double bottom = o.y + o.height;
            const double originalHeight = bandHeight - stretch;
            if (o.type == ReportObjectType::Text && o.autoHeight) {
                rect.setHeight(qMax(o.height, ReportPainter::textHeight(o, text)));
                if (std::abs(bottom - originalHeight) < kEpsilon)
                    rect.setHeight(o.height + stretch);
            } else if (std::abs(bottom - originalHeight) < kEpsilon) {
                // Objects that reach the band's foot follow it: boxes grow, a line there moves down.
                if (o.height > kEpsilon)
                    rect.setHeight(o.height + stretch);
                else
                    rect.moveTop(rect.top() + stretch);
            }
        }
        page.items.append(PreparedItem{&o, rect, text, number});
    }

    // Works out the band's texts in the scope and its height.
    double evaluateBand(const CompiledBand &band, QStringList *texts)
    {
        texts->clear();
        double height = band.band->height;
        for (const CompiledObject &c : band.objects) {
            const QString text = evaluateText(c);
            if (c.object->type == ReportObjectType::Barcode) {
                const QString error = ReportPainter::barcodeError(*c.object, text);
                if (!error.isEmpty())
                    fail(c.object->name, c.text->source(), error);
            }
            if (band.stretches && c.object->autoHeight && c.object->type == ReportObjectType::Text)
                height = qMax(height, c.object->y + ReportPainter::textHeight(*c.object, text));
            *texts << text;
        }
        return height;
    }

    // Puts a band whose texts are worked out at top of the current page.
    void commit(const CompiledBand &band, Scope scope, double top, double height, const QStringList &texts,
                bool reprinted = false)
    {
        scope.page = m_result->pageCount();
        PreparedPage &page = m_result->pages.last();
        const int firstItem = int(page.items.size());
        Q_ASSERT(texts.size() == qsizetype(band.objects.size())); // one text per object (evaluateBand)
        for (size_t i = 0; i < band.objects.size(); ++i)
            addItem(page, band.objects[i], top, height - band.band->height, height, texts.at(qsizetype(i)),
                    showsNumber(band.objects[i], scope));
        page.bands.append(
            PreparedBand{band.band, top, height, firstItem, int(page.items.size()) - firstItem, reprinted});
        if (band.usesTotalPages)
            m_deferred.push_back({m_result->pageCount() - 1, int(page.bands.size()) - 1, &band, pinned(scope)});
    }

    // The band is never placed shorter than the given height.
    void placeEvaluated(const CompiledBand &band, Scope scope, double top, double height)
    {
        scope.page = m_result->pageCount();
        m_scope = scope;
        QStringList texts;
        height = qMax(height, evaluateBand(band, &texts));
        commit(band, scope, top, height, texts);
    }

    // Places a band at the current position; a body band that does not fit
    // starts the next page, and is worked out again there (the page number and
    // what the page-start hook chose may differ).
    void place(const CompiledBand &band, const Scope &scope, bool body = true)
    {
        const int masterRow = m_masterSlot >= 0 ? scope.rowOf(m_masterSlot) : -1;
        if (body && band.band->startNewPage && m_bodyStarted)
            newPage(masterRow);
        Scope s = scope;
        s.page = m_result->pageCount();
        m_scope = s;
        QStringList texts;
        double height = evaluateBand(band, &texts);
        if (body && m_bodyStarted && m_y + height > bodyBottom() + kEpsilon) {
            newPage(masterRow);
            s.page = m_result->pageCount();
            m_scope = s;
            height = evaluateBand(band, &texts);
        }
        commit(band, s, m_y, height, texts);
        m_y += height;
        m_bodyStarted = m_bodyStarted || body;
    }

    ReportPageStartHook m_hook;
    ReportProgress *m_progress = nullptr;
    std::shared_ptr<PreparedReport> m_result;
    std::shared_ptr<ReportTemplate> m_template;
    std::vector<std::pair<QString, ReportDataSet>> m_sets;
    QStringList m_unbound;
    ReportSchema m_schema;
    std::vector<int> m_bandSets; // data set slot of each data band (master, detail)
    int m_detailBandIndex = -1;
    int m_masterSlot = -1, m_detailSlot = -1;
    int m_linkMasterColumn = -1, m_linkDetailColumn = -1;
    // The detail set's visible rows, grouped by link key.
    QHash<QString, QVector<int>> m_links;
    QHash<QString, Rows> m_linkRows;
    // -1 forces the first build of the link index.
    int m_linkVersion = -1;
    const ReportDataSet *m_linkSet = nullptr;
    Rows m_allMasterRows, m_allDetailRows;

    const ReportPage *m_page = nullptr;
    int m_templatePage = 0;
    const CompiledBand *m_pageHeader = nullptr, *m_pageFooter = nullptr;
    // The top of the next band on the current page, in millimetres from the page's top.
    double m_y = 0;
    // False until a body band is placed on the page; until then no band breaks the page.
    bool m_bodyStarted = false;
    // Index of the page header's band entry on the current page, or -1 when the page has none.
    int m_headerBand = -1;
    double m_headerTop = 0;
    // The master and detail rows placed on the current page, for the page header and footer.
    std::shared_ptr<QVector<int>> m_pageMasterRows, m_pageDetailRows;
    Scope m_pageScope;
    // The scope every evaluation reads; each placement sets it first.
    Scope m_scope;
    int m_totalPages = 0;
    std::vector<Deferred> m_deferred;
    std::deque<CompiledBand> m_compiled;

    // The master row whose details are being placed, with the bands a new
    // page repeats for them (nullptr: the template does not ask).
    struct Continued {
        const CompiledBand *master = nullptr;
        Scope masterScope;
        const CompiledBand *header = nullptr;
        Scope detailScope;
    };
    std::optional<Continued> m_continued;
};

}

// A template with no pages is an error without layout. Layout failures become the result's error,
// and a stop requested by the progress sets stopped, with no report in either case.
ReportPrepareResult prepare(const ReportTemplate &report, const ReportDataSets &dataSets,
                            const ReportPageStartHook &pageStart, ReportProgress *progress)
{
    ReportPrepareResult result;
    if (report.pages.isEmpty()) {
        result.error = ReportPrepareError{{}, {}, QStringLiteral("模板没有页")};
        return result;
    }
    try {
        Layout layout(report, dataSets, pageStart, progress);
        result.report = layout.run();
    } catch (const LayoutFailure &failure) {
        result.error = failure.error;
    } catch (const LayoutStopped &) {
        result.stopped = true;
    }
    return result;
}

}
