/*
 * Implements the index as linear probing over m_slots, which starts at 1024 slots and doubles
 * whenever more than half of them are used. Each new key's bytes are appended to m_bytes and its
 * start offset to m_keys, so a key's number is its position in m_keys. indexOf may insert and find
 * only reads; both locate a key through hashOf and slotOf.
 */
#include "ByteKeyIndex.h"

#include <cstring>

ByteKeyIndex::ByteKeyIndex() : m_slots(1024) {}

quint64 ByteKeyIndex::hashOf(const QByteArray &key)
{
    // Eight bytes at a time, then mixed so that the low bits (the slot)
    // depend on every byte.
    quint64 h = 0xcbf29ce484222325ULL ^ quint64(key.size());
    const char *at = key.constData();
    qsizetype left = key.size();
    for (; left >= 8; at += 8, left -= 8) {
        quint64 word;
        std::memcpy(&word, at, 8);
        h = (h ^ word) * 0x9e3779b97f4a7c15ULL;
        h ^= h >> 29;
    }
    if (left > 0) {
        quint64 word = 0;
        std::memcpy(&word, at, size_t(left));
        h = (h ^ word) * 0x9e3779b97f4a7c15ULL;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return h;
}

size_t ByteKeyIndex::slotOf(const QByteArray &key, quint64 hash) const
{
    const size_t mask = m_slots.size() - 1;
    // The probe always ends, because grow keeps at least half the slots empty; it stops at the
    // first empty slot or at a slot matching hash, length and bytes.
    for (size_t at = size_t(hash) & mask;; at = (at + 1) & mask) {
        const Slot &slot = m_slots[at];
        if (slot.index < 0
            || (slot.hash == hash && slot.size == quint32(key.size())
                && (key.isEmpty()
                    || std::memcmp(m_bytes.data() + m_keys[size_t(slot.index)], key.constData(), size_t(key.size()))
                           == 0)))
            return at;
    }
}

int ByteKeyIndex::indexOf(const QByteArray &key, bool *added)
{
    const quint64 h = hashOf(key);
    Slot &slot = m_slots[slotOf(key, h)];
    if (added)
        *added = slot.index < 0;
    if (slot.index >= 0)
        return slot.index;
    // The new key takes the current count as its number, so numbers run 0, 1, 2 in first-seen
    // order.
    slot = Slot{h, int(m_keys.size()), quint32(key.size())};
    m_keys.push_back(m_bytes.size());
    m_bytes.insert(m_bytes.end(), key.cbegin(), key.cend());
    // Growing after the store keeps the table at most half full: the 513th key in 1024 slots gives
    // 1026 > 1024, and the table doubles to 2048.
    if (m_keys.size() * 2 > m_slots.size())
        grow();
    return int(m_keys.size()) - 1;
}

int ByteKeyIndex::find(const QByteArray &key) const
{
    return m_slots[slotOf(key, hashOf(key))].index;
}

void ByteKeyIndex::grow()
{
    std::vector<Slot> table(m_slots.size() * 2);
    const size_t mask = table.size() - 1;
    for (const Slot &s : m_slots) {
        if (s.index < 0)
            continue;
        // Rehashing uses the stored hash, so no key bytes are read; slots move, but every key
        // keeps its number.
        size_t at = size_t(s.hash) & mask;
        while (table[at].index >= 0)
            at = (at + 1) & mask;
        table[at] = s;
    }
    m_slots.swap(table);
}
