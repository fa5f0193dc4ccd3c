/*
 * A flat list model: rows show hits cut short but return whole texts in the edit role, and setHits
 * replaces every row through a reset.
 */
#include "TypedSearchHits.h"

void TypedSearchHits::setHits(const QStringList &hits)
{
    beginResetModel();
    m_hits = hits;
    endResetModel();
}

int TypedSearchHits::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_hits.size());
}

QVariant TypedSearchHits::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_hits.size())
        return {};
    if (role == Qt::DisplayRole)
        return shownText(m_hits.at(index.row()));
    if (role == Qt::EditRole)
        return m_hits.at(index.row());
    return {};
}

QString TypedSearchHits::shownText(const QString &text)
{
    if (text.size() <= kShownChars)
        return text;
    qsizetype kept = kShownChars;
    // Keeps a surrogate pair whole: a cut that falls between the halves keeps 199 characters plus
    // the ellipsis.
    if (text.at(kept - 1).isHighSurrogate())
        --kept;
    return text.left(kept) + QChar(0x2026);
}
