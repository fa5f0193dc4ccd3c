#pragma once
#include <QByteArray>
#include <QtGlobal>
#include <vector>

// Numbers byte keys 0, 1, 2, ... in the order first seen. Open addressing
// over a flat array that keeps each key's hash, so a lookup touches one slot
// and compares the bytes only on a true match: the profit run looks up a
// product and a person for every one of a million sales.
class ByteKeyIndex
{
public:
    ByteKeyIndex();

    // The key's number, and whether it was new.
    int indexOf(const QByteArray &key, bool *added = nullptr);
    // The key's number, or -1; reads only, so threads may look up side by side.
    int find(const QByteArray &key) const;
    int size() const { return int(m_keys.size()); }

private:
    struct Slot
    {
        quint64 hash = 0;
        int index = -1;
        quint32 size = 0; // the key's length, in what would be padding
    };
    static quint64 hashOf(const QByteArray &key);
    // The slot holding the key, or the empty slot where it would go.
    size_t slotOf(const QByteArray &key, quint64 hash) const;
    void grow();

    std::vector<Slot> m_slots; // a power of two, at most half full
    std::vector<size_t> m_keys; // where each key's bytes start in m_bytes
    std::vector<char> m_bytes;  // the keys one after another: fewer cache lines than one block each
};
