#pragma once
#include <cassert>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Utilities/PrimeHelper.h"

// A hash map whose whole state is plain arrays and counters (see State), so scene data can store
// it and bring it back without custom code. Chained buckets, a free list of removed slots that the
// next insert reuses, prime-sized arrays, and a version that invalidates enumerators and iterators.
// Enumeration visits live slots in slot order, which is insertion order until a removed slot is
// reused.
//
// Failures are exceptions of the standard kinds, each carrying a fixed text:
//   bad argument value ("Key already exists: <key>", "min < 0", too little room in CopyTo,
//     bad State data)                                          -> std::invalid_argument
//   missing argument: a null pointer key ("key"), a null CopyTo array ("array")
//                                                              -> std::invalid_argument
//   argument out of range: capacity ("capacity"), CopyTo index ("index = I array.Length = L")
//                                                              -> std::out_of_range
//   missing key in operator[]: the key's text                  -> std::out_of_range
//   enumerator or iterator used after the dictionary changed:
//     "Enumerator version V != Dictionary version W"           -> std::logic_error (exactly)
//
// The key's text is the string itself for string keys, the number for arithmetic and enum keys,
// ToString(key) found by argument-dependent lookup or key.ToString() when either exists, and
// "(key)" otherwise. Hash is the hash of the key with the sign bit cleared; give a Hash/KeyEqual
// pair to change what counts as the same key. Pointer keys may not be null.
template <class TKey, class TValue, class Hash = std::hash<TKey>, class KeyEqual = std::equal_to<TKey>>
class SerializableDictionary {
    // std::vector<bool> hands out proxies, not references, so slots could not be referred to.
    static_assert(!std::is_same_v<TKey, bool> && !std::is_same_v<TValue, bool>,
                  "store bool keys or values as char or a small struct");
    static constexpr bool NothrowMove = std::is_nothrow_copy_constructible_v<Hash> &&
                                        std::is_nothrow_copy_constructible_v<KeyEqual> &&
                                        std::is_nothrow_swappable_v<Hash> && std::is_nothrow_swappable_v<KeyEqual>;

public:
    using KeyValuePair = std::pair<TKey, TValue>;

    // The stored form: what a scene or data file keeps. All five arrays have the same length.
    struct State {
        std::vector<int> buckets;    // per bucket: first slot of its chain, -1 when empty
        std::vector<int> hashCodes;  // per slot: key hash with the sign bit cleared, -1 when free
        std::vector<int> next;       // per slot: next slot of its chain or of the free list, -1 at the end
        int count = 0;               // slots used so far, live and freed
        int version = 0;
        int freeList = -1;
        int freeCount = 0;
        std::vector<TKey> keys;
        std::vector<TValue> values;
    };

    // Walks the live pairs by copying each into Current(); fails once the dictionary changed.
    // The dictionary must outlive it.
    class Enumerator {
    public:
        // Advances to the next live pair; false at the end.
        bool MoveNext() {
            m_Dictionary->CheckVersion(m_Version);
            while (m_Index < m_Dictionary->m_Count) {
                const int slot = m_Index++;
                if (m_Dictionary->m_HashCodes[slot] >= 0) {
                    m_Current = KeyValuePair(m_Dictionary->m_Keys[slot], m_Dictionary->m_Values[slot]);
                    return true;
                }
            }
            m_Index = m_Dictionary->m_Count + 1;
            m_Current = KeyValuePair();
            return false;
        }
        // The pair the last successful MoveNext reached; a default pair before and after.
        const KeyValuePair& Current() const { return m_Current; }
        // Starts over from the first slot.
        void Reset() {
            m_Dictionary->CheckVersion(m_Version);
            m_Index = 0;
            m_Current = KeyValuePair();
        }

    private:
        friend class SerializableDictionary;
        explicit Enumerator(const SerializableDictionary* dictionary)
            : m_Dictionary(dictionary), m_Version(dictionary->m_Version) {}

        const SerializableDictionary* m_Dictionary;
        int m_Version;
        int m_Index = 0;
        KeyValuePair m_Current;
    };

    // Range-for iteration over the live pairs; dereferencing gives (key, value) references.
    // Dereferencing or advancing after the dictionary changed throws instead of reading stale slots.
    template <bool IsConst>
    class BasicIterator {
    public:
        using Owner = std::conditional_t<IsConst, const SerializableDictionary, SerializableDictionary>;
        using value_type = KeyValuePair;
        using difference_type = std::ptrdiff_t;
        using reference = std::pair<const TKey&, std::conditional_t<IsConst, const TValue&, TValue&>>;

        reference operator*() const {
            m_Owner->CheckVersion(m_Version);
            assert(m_Index < m_Owner->m_Count && "do not dereference end()");
            return reference(m_Owner->m_Keys[m_Index], m_Owner->m_Values[m_Index]);
        }
        BasicIterator& operator++() {
            m_Owner->CheckVersion(m_Version);
            m_Index = m_Owner->NextLiveSlot(m_Index + 1);
            return *this;
        }
        BasicIterator operator++(int) {
            BasicIterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const BasicIterator& other) const {
            return m_Owner == other.m_Owner && m_Index == other.m_Index;
        }

    private:
        friend class SerializableDictionary;
        BasicIterator(Owner* owner, const int index) : m_Owner(owner), m_Index(index), m_Version(owner->m_Version) {}

        Owner* m_Owner;
        int m_Index;
        int m_Version;
    };
    using iterator = BasicIterator<false>;
    using const_iterator = BasicIterator<true>;

    SerializableDictionary() : SerializableDictionary(0) {}
    explicit SerializableDictionary(const int capacity, const Hash& hash = Hash(), const KeyEqual& equal = KeyEqual())
        : m_Hash(hash), m_Equal(equal) {
        if (capacity < 0) throw std::out_of_range("capacity");
        Initialize(capacity);
    }
    explicit SerializableDictionary(const Hash& hash, const KeyEqual& equal = KeyEqual())
        : SerializableDictionary(0, hash, equal) {}
    // A compact copy: sized for the source's count, pairs added in the source's order.
    SerializableDictionary(const SerializableDictionary& other)
        : SerializableDictionary(other, other.m_Hash, other.m_Equal) {}
    SerializableDictionary(const SerializableDictionary& other, const Hash& hash, const KeyEqual& equal = KeyEqual())
        : SerializableDictionary(other.Count(), hash, equal) {
        for (int slot = other.NextLiveSlot(0); slot < other.m_Count; slot = other.NextLiveSlot(slot + 1))
            Insert(other.m_Keys[slot], other.m_Values[slot], true);
    }
    // The source is left empty and usable; its old iterators fail instead of reading its slots.
    SerializableDictionary(SerializableDictionary&& other) noexcept(NothrowMove)
        : m_Hash(other.m_Hash), m_Equal(other.m_Equal) {
        const int oldVersion = other.m_Version;
        Swap(other);
        other.m_Version = Bumped(oldVersion);
    }
    SerializableDictionary& operator=(const SerializableDictionary& other) {
        if (this != &other) {
            SerializableDictionary copy(other);
            ReplaceWith(copy);
        }
        return *this;
    }
    SerializableDictionary& operator=(SerializableDictionary&& other) noexcept(NothrowMove) {
        if (this != &other) {
            SerializableDictionary taken(std::move(other));
            ReplaceWith(taken);
        }
        return *this;
    }
    ~SerializableDictionary() = default;

    // Number of live entries.
    int Count() const { return m_Count - m_FreeCount; }
    // Length of the arrays: the slots available before the next growth.
    int Capacity() const { return static_cast<int>(m_Buckets.size()); }
    static constexpr bool IsReadOnly() { return false; }

    // The value of key; throws std::out_of_range with the key's text when it is missing.
    const TValue& operator[](const TKey& key) const {
        const int slot = FindEntry(key);
        if (slot < 0) throw std::out_of_range(KeyText(key));
        return m_Values[slot];
    }
    // The value of key, or defaultValue when it is missing.
    TValue Get(const TKey& key, const TValue& defaultValue) const {
        const int slot = FindEntry(key);
        return slot >= 0 ? m_Values[slot] : defaultValue;
    }
    // Inserts key, replacing the value of an existing key.
    void Set(const TKey& key, TValue value) { Insert(key, std::move(value), false); }
    // Inserts key; throws std::invalid_argument("Key already exists: <key>") when it is present.
    void Add(const TKey& key, TValue value) { Insert(key, std::move(value), true); }
    void Add(const KeyValuePair& pair) { Insert(pair.first, pair.second, true); }

    bool ContainsKey(const TKey& key) const { return FindEntry(key) >= 0; }
    // Copies the value of key into value; a missing key gives a default-constructed value.
    bool TryGetValue(const TKey& key, TValue& value) const {
        const int slot = FindEntry(key);
        value = slot >= 0 ? m_Values[slot] : TValue();
        return slot >= 0;
    }
    bool ContainsValue(const TValue& value) const {
        for (int slot = NextLiveSlot(0); slot < m_Count; slot = NextLiveSlot(slot + 1)) {
            if (m_Values[slot] == value) return true;
        }
        return false;
    }
    // Key present and its value equal to the pair's value.
    bool Contains(const KeyValuePair& pair) const {
        const int slot = FindEntry(pair.first);
        return slot >= 0 && m_Values[slot] == pair.second;
    }

    // Unlinks key and puts its slot on the free list; false when absent.
    bool Remove(const TKey& key) {
        CheckKey(key);
        if (m_Buckets.empty()) return false;
        const int hashCode = HashOf(key);
        const int bucket = hashCode % Capacity();
        int previous = -1;
        for (int slot = m_Buckets[bucket]; slot >= 0; previous = slot, slot = m_Next[slot]) {
            if (m_HashCodes[slot] != hashCode || !m_Equal(m_Keys[slot], key)) continue;
            if (previous < 0)
                m_Buckets[bucket] = m_Next[slot];
            else
                m_Next[previous] = m_Next[slot];
            m_HashCodes[slot] = -1;
            m_Next[slot] = m_FreeList;
            m_Keys[slot] = TKey();
            m_Values[slot] = TValue();
            m_FreeList = slot;
            ++m_FreeCount;
            Touch();
            return true;
        }
        return false;
    }
    // Removes the pair's key whatever value it holds now.
    bool Remove(const KeyValuePair& pair) { return Remove(pair.first); }

    // Empties the dictionary; the arrays keep their length.
    void Clear() {
        if (m_Count == 0) return;
        for (int& head : m_Buckets) head = -1;
        for (int slot = 0; slot < m_Count; ++slot) {
            m_Keys[slot] = TKey();
            m_Values[slot] = TValue();
            m_HashCodes[slot] = 0;
            m_Next[slot] = 0;
        }
        m_FreeList = -1;
        m_FreeCount = 0;
        m_Count = 0;
        Touch();
    }

    // The live keys and values, in slot order.
    std::vector<TKey> Keys() const {
        std::vector<TKey> keys;
        keys.reserve(static_cast<std::size_t>(Count()));
        for (int slot = NextLiveSlot(0); slot < m_Count; slot = NextLiveSlot(slot + 1)) keys.push_back(m_Keys[slot]);
        return keys;
    }
    std::vector<TValue> Values() const {
        std::vector<TValue> values;
        values.reserve(static_cast<std::size_t>(Count()));
        for (int slot = NextLiveSlot(0); slot < m_Count; slot = NextLiveSlot(slot + 1))
            values.push_back(m_Values[slot]);
        return values;
    }

    // Writes the live pairs in slot order into array[index ...], an array of arrayLength pairs.
    void CopyTo(KeyValuePair* const array, const int arrayLength, const int index) const {
        if (array == nullptr) throw std::invalid_argument("array");
        if (index < 0 || index > arrayLength)
            throw std::out_of_range("index = " + std::to_string(index) +
                                    " array.Length = " + std::to_string(arrayLength));
        const int room = arrayLength - index;
        if (room < Count()) {
            throw std::invalid_argument("The number of elements in the dictionary (" + std::to_string(Count()) +
                                        ") is greater than the available space from index to the end of the "
                                        "destination array " +
                                        std::to_string(room) + ".");
        }
        int target = index;
        for (int slot = NextLiveSlot(0); slot < m_Count; slot = NextLiveSlot(slot + 1))
            array[target++] = KeyValuePair(m_Keys[slot], m_Values[slot]);
    }

    // The same pairs in an ordinary map, e.g. AsDictionary<std::unordered_map<int, T>>().
    template <class Map>
    Map AsDictionary() const {
        Map map;
        for (int slot = NextLiveSlot(0); slot < m_Count; slot = NextLiveSlot(slot + 1))
            map.emplace(m_Keys[slot], m_Values[slot]);
        return map;
    }

    Enumerator GetEnumerator() const { return Enumerator(this); }
    iterator begin() { return iterator(this, NextLiveSlot(0)); }
    iterator end() { return iterator(this, m_Count); }
    const_iterator begin() const { return const_iterator(this, NextLiveSlot(0)); }
    const_iterator end() const { return const_iterator(this, m_Count); }

    // A copy of the stored form.
    State ToState() const {
        return State{m_Buckets, m_HashCodes, m_Next, m_Count, m_Version, m_FreeList, m_FreeCount, m_Keys, m_Values};
    }
    // Rebuilds a dictionary from its stored form. The stored hash codes and chains are not trusted
    // (the hash of a key need not be the same in another build), so they are recomputed; slots,
    // free list and version are kept, so enumeration order and slot reuse carry over. Throws
    // std::invalid_argument naming what is wrong with data that no dictionary could have written.
    static SerializableDictionary FromState(State state, const Hash& hash = Hash(),
                                            const KeyEqual& equal = KeyEqual()) {
        const std::size_t length = state.buckets.size();
        if (state.hashCodes.size() != length || state.next.size() != length || state.keys.size() != length ||
            state.values.size() != length)
            throw std::invalid_argument("Dictionary data: arrays differ in length");
        if (length > static_cast<std::size_t>(PrimeHelper::MaxPrimeArrayLength) || state.count < 0 ||
            static_cast<std::size_t>(state.count) > length || state.freeCount < 0 || state.freeCount > state.count)
            throw std::invalid_argument("Dictionary data: count out of range");

        SerializableDictionary dictionary(hash, equal);
        if (length == 0) {
            if (state.count != 0) throw std::invalid_argument("Dictionary data: count out of range");
            dictionary.m_Version = state.version;
            return dictionary;
        }
        // Every freed slot must sit on the free list exactly once.
        std::vector<bool> onFreeList(static_cast<std::size_t>(state.count), false);
        int freed = state.freeList;
        for (int step = 0; step < state.freeCount; ++step) {
            if (freed < 0 || freed >= state.count || onFreeList[freed] || state.hashCodes[freed] != -1)
                throw std::invalid_argument("Dictionary data: broken free list");
            onFreeList[freed] = true;
            freed = state.next[freed];
        }
        if (freed != -1) throw std::invalid_argument("Dictionary data: broken free list");

        dictionary.m_Buckets = std::move(state.buckets);
        dictionary.m_HashCodes = std::move(state.hashCodes);
        dictionary.m_Next = std::move(state.next);
        dictionary.m_Keys = std::move(state.keys);
        dictionary.m_Values = std::move(state.values);
        dictionary.m_Count = state.count;
        dictionary.m_FreeList = state.freeList;
        dictionary.m_FreeCount = state.freeCount;
        dictionary.m_Version = state.version;
        for (int& head : dictionary.m_Buckets) head = -1;
        for (int slot = 0; slot < dictionary.m_Count; ++slot) {
            if (onFreeList[slot]) continue;
            const TKey& key = dictionary.m_Keys[slot];
            if constexpr (std::is_pointer_v<TKey>) {
                if (key == nullptr) throw std::invalid_argument("Dictionary data: null key");
            }
            if (dictionary.FindEntry(key) >= 0)
                throw std::invalid_argument("Dictionary data: duplicate key " + KeyText(key));
            dictionary.Link(slot, dictionary.HashOf(key));
        }
        return dictionary;
    }

private:
    void Initialize(const int capacity) {
        const std::size_t size = static_cast<std::size_t>(PrimeHelper::GetPrime(capacity));
        m_Buckets.assign(size, -1);
        m_HashCodes.assign(size, 0);
        m_Next.assign(size, 0);
        m_Keys = std::vector<TKey>(size);
        m_Values = std::vector<TValue>(size);
        m_FreeList = -1;
    }

    // Hash with the sign bit cleared: the low 31 bits of the hasher's result.
    int HashOf(const TKey& key) const { return static_cast<int>(static_cast<std::size_t>(m_Hash(key)) & 0x7FFFFFFFu); }

    // Makes slot (already holding its key) the head of its bucket's chain.
    void Link(const int slot, const int hashCode) {
        const int bucket = hashCode % Capacity();
        m_HashCodes[slot] = hashCode;
        m_Next[slot] = m_Buckets[bucket];
        m_Buckets[bucket] = slot;
    }

    int FindEntry(const TKey& key) const {
        CheckKey(key);
        if (m_Buckets.empty()) return -1;
        const int hashCode = HashOf(key);
        for (int slot = m_Buckets[hashCode % Capacity()]; slot >= 0; slot = m_Next[slot]) {
            if (m_HashCodes[slot] == hashCode && m_Equal(m_Keys[slot], key)) return slot;
        }
        return -1;
    }

    template <class Value>
    void Insert(const TKey& key, Value&& value, const bool add) {
        CheckKey(key);
        if (m_Buckets.empty()) Initialize(0);
        const int existing = FindEntry(key);
        if (existing >= 0) {
            if (add) throw std::invalid_argument("Key already exists: " + KeyText(key));
            m_Values[existing] = std::forward<Value>(value);
            Touch();
            return;
        }
        const bool reuse = m_FreeCount > 0;
        if (!reuse && m_Count == Capacity()) Resize(PrimeHelper::ExpandPrime(m_Count));
        const int slot = reuse ? m_FreeList : m_Count;
        // Fill the slot before linking it, so a throwing copy leaves the chains intact.
        m_Keys[slot] = key;
        m_Values[slot] = std::forward<Value>(value);
        if (reuse) {
            m_FreeList = m_Next[slot];
            --m_FreeCount;
        } else {
            ++m_Count;
        }
        Link(slot, HashOf(key));
        Touch();
    }

    // Grows the arrays and rebuilds the chains. Only called when no slot is free.
    void Resize(const int newSize) {
        const std::size_t size = static_cast<std::size_t>(newSize);
        // Reserve everything first: if memory runs out, all arrays still have the old length.
        m_Buckets.reserve(size);
        m_HashCodes.reserve(size);
        m_Next.reserve(size);
        m_Keys.reserve(size);
        m_Values.reserve(size);
        m_Buckets.assign(size, -1);
        m_HashCodes.resize(size, 0);
        m_Next.resize(size, 0);
        m_Keys.resize(size);
        m_Values.resize(size);
        for (int slot = 0; slot < m_Count; ++slot) {
            if (m_HashCodes[slot] >= 0) Link(slot, m_HashCodes[slot]);
        }
    }

    int NextLiveSlot(int slot) const {
        while (slot < m_Count && m_HashCodes[slot] < 0) ++slot;
        return slot;
    }

    static void CheckKey([[maybe_unused]] const TKey& key) {
        if constexpr (std::is_pointer_v<TKey>) {
            if (key == nullptr) throw std::invalid_argument("key");
        }
    }

    void CheckVersion(const int seen) const {
        if (seen != m_Version)
            throw std::logic_error("Enumerator version " + std::to_string(seen) + " != Dictionary version " +
                                   std::to_string(m_Version));
    }

    // The version wraps around instead of overflowing.
    static int Bumped(const int version) { return static_cast<int>(static_cast<unsigned>(version) + 1u); }
    void Touch() { m_Version = Bumped(m_Version); }

    // Takes other's contents; iterators over this dictionary's old contents become stale.
    void ReplaceWith(SerializableDictionary& other) {
        const int oldVersion = m_Version;
        Swap(other);
        m_Version = Bumped(oldVersion);
    }

    void Swap(SerializableDictionary& other) noexcept(NothrowMove) {
        using std::swap;
        swap(m_Buckets, other.m_Buckets);
        swap(m_HashCodes, other.m_HashCodes);
        swap(m_Next, other.m_Next);
        swap(m_Count, other.m_Count);
        swap(m_Version, other.m_Version);
        swap(m_FreeList, other.m_FreeList);
        swap(m_FreeCount, other.m_FreeCount);
        swap(m_Keys, other.m_Keys);
        swap(m_Values, other.m_Values);
        swap(m_Hash, other.m_Hash);
        swap(m_Equal, other.m_Equal);
    }

    static std::string KeyText(const TKey& key) {
        if constexpr (std::is_convertible_v<const TKey&, std::string>)
            return std::string(key);
        else if constexpr (std::is_enum_v<TKey>)
            return std::to_string(static_cast<std::underlying_type_t<TKey>>(key));
        else if constexpr (std::is_arithmetic_v<TKey>)
            return std::to_string(key);
        else if constexpr (requires { std::string(ToString(key)); })
            return std::string(ToString(key));
        else if constexpr (requires { std::string(key.ToString()); })
            return std::string(key.ToString());
        else
            return "(key)";
    }

    std::vector<int> m_Buckets;
    std::vector<int> m_HashCodes;
    std::vector<int> m_Next;
    int m_Count = 0;
    int m_Version = 0;
    int m_FreeList = -1;
    int m_FreeCount = 0;
    std::vector<TKey> m_Keys;
    std::vector<TValue> m_Values;
    Hash m_Hash;
    KeyEqual m_Equal;
};
