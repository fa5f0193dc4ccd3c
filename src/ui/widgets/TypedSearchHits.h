#pragma once
#include <QAbstractListModel>
#include <QStringList>

// The hits of a typed search as its drop-down list shows them: every hit,
// each shown from its first kShownChars characters (the list is as wide as
// its box, so no more of a name can be seen there), while a pick takes the
// whole text (the edit role, which the completer gives back).
class TypedSearchHits : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr qsizetype kShownChars = 200;

    using QAbstractListModel::QAbstractListModel;

    void setHits(const QStringList &hits);
    const QStringList &hits() const { return m_hits; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // A text as the list shows it: cut with "…" after kShownChars characters,
    // never inside a character.
    static QString shownText(const QString &text);

private:
    QStringList m_hits;
};
