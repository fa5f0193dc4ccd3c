/*
 * Reads a JSON fixture into a ReportFixture and replays it onto a ReportHost. load fails only when
 * the file cannot be read or its content is not a JSON object. Missing keys become empty strings,
 * empty lists, or 0 passed to PrintModes::fromNumber. applyTo sets the modes and data sets, loads
 * the template, then sets object texts, expressions and finally the header.
 */
#include "ReportFixture.h"

#include "ReportHost.h"
#include "ReportNames.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

std::optional<ReportFixture> ReportFixture::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The message is written only when the caller passed an error pointer.
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!doc.isObject()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, parseError.errorString());
        return std::nullopt;
    }
    const QJsonObject root = doc.object();
    ReportFixture f;
    f.templateName = root.value("template").toString();
    // A missing or non-numeric mode reads as 0.
    f.purchaseMode = PrintModes::fromNumber(root.value("purchaseMode").toInt());
    f.salesMode = PrintModes::fromNumber(root.value("salesMode").toInt());
    f.title = root.value("title").toString();
    f.operatorName = root.value("operator").toString();
    // Without a "header" key, header stays empty and applyTo uses the header call that takes only
    // title and operator.
    if (root.contains("header")) {
        const QJsonObject h = root.value("header").toObject();
        f.header = PrintHeader{h.value("top1").toString(), h.value("top2").toString(), h.value("top3").toString()};
    }
    const QJsonObject objects = root.value("objects").toObject();
    // QJsonObject iterates in key order, so objects and expressions are applied sorted by name.
    for (auto it = objects.begin(); it != objects.end(); ++it)
        f.objects.append({it.key(), it.value().toString()});
    const QJsonObject expressions = root.value("expressions").toObject();
    for (auto it = expressions.begin(); it != expressions.end(); ++it)
        f.expressions.append({it.key(), it.value().toString()});
    f.dataSet1 = ReportDataSet::fromJson(root.value(ReportNames::dataSet1()).toObject());
    // A missing second data set leaves dataSet2 empty.
    if (root.contains(ReportNames::dataSet2()))
        f.dataSet2 = ReportDataSet::fromJson(root.value(ReportNames::dataSet2()).toObject());
    return f;
}

bool ReportFixture::applyTo(ReportHost &host) const
{
    // Modes and data sets are set before the template loads. If loading fails, nothing after it is
    // applied.
    host.setModes(purchaseMode, salesMode);
    host.bindDataSets(dataSet1, dataSet2);
    if (!host.loadTemplate(templateName))
        return false;
    for (const auto &[name, text] : objects)
        host.setObjectText(name, text);
    for (const auto &[name, text] : expressions)
        host.setObjectExpression(name, text);
    // Uses the fixture's own header when one was given.
    if (header)
        host.setReportHeader(*header, title, operatorName);
    else
        host.setReportHeader(title, operatorName);
    return true;
}
