#pragma once
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine {

// A vector that keeps its first N elements inside itself and goes to the heap only beyond them.
// Most of the engine's per-object lists hold one or two things (a renderer's materials, a
// gradient's keys), and a std::vector would ask the heap for every object made. Growing past N
// moves everything to the heap, as a std::vector would reallocate: pointers and iterators into
// it are then no longer valid. Moving one that lives inline moves its elements one by one. It
// turns into a std::vector where one is asked for (a copy), so code written for a vector of the
// elements keeps working.
template <class T, std::size_t N>
class SmallVector {
    static_assert(N > 0, "a SmallVector keeps at least one element inline");

public:
    using value_type = T;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = T&;
    using const_reference = const T&;
    using pointer = T*;
    using const_pointer = const T*;
    using iterator = T*;
    using const_iterator = const T*;

    static constexpr size_type kInline = N;

    SmallVector() noexcept = default;
    SmallVector(std::initializer_list<T> items) { Append(items.begin(), items.end()); }
    template <class It, class = typename std::iterator_traits<It>::iterator_category>
    SmallVector(It first, It last) {
        Append(first, last);
    }
    explicit SmallVector(size_type count) { resize(count); }
    SmallVector(const SmallVector& o) { Append(o.begin(), o.end()); }
    SmallVector(SmallVector&& o) noexcept(std::is_nothrow_move_constructible_v<T>) { TakeFrom(o); }
    ~SmallVector() {
        DestroyAll();
        FreeHeap();
    }

    // Element-wise where both have elements, so what the elements own (their strings and lists)
    // is reused rather than made again.
    SmallVector& operator=(const SmallVector& o) {
        if (this != &o) assign(o.begin(), o.end());
        return *this;
    }
    SmallVector& operator=(SmallVector&& o) noexcept(std::is_nothrow_move_constructible_v<T>) {
        if (this != &o) {
            clear();
            FreeHeap();
            TakeFrom(o);
        }
        return *this;
    }
    SmallVector& operator=(std::initializer_list<T> items) {
        assign(items.begin(), items.end());
        return *this;
    }

    template <class It>
    void assign(It first, It last) {
        It it = first;
        size_type i = 0;
        for (; i < m_Size && it != last; ++i, ++it) m_Data[i] = *it;
        if (it == last) {
            Truncate(i);
        } else {
            Append(it, last);
        }
    }

    iterator begin() noexcept { return m_Data; }
    iterator end() noexcept { return m_Data + m_Size; }
    const_iterator begin() const noexcept { return m_Data; }
    const_iterator end() const noexcept { return m_Data + m_Size; }
    const_iterator cbegin() const noexcept { return m_Data; }
    const_iterator cend() const noexcept { return m_Data + m_Size; }

    T* data() noexcept { return m_Data; }
    const T* data() const noexcept { return m_Data; }
    size_type size() const noexcept { return m_Size; }
    bool empty() const noexcept { return m_Size == 0; }
    size_type capacity() const noexcept { return m_Capacity; }
    // True while the elements live inside the object (no heap storage held).
    bool isInline() const noexcept { return m_Data == InlineData(); }

    T& operator[](size_type i) {
        assert(i < m_Size);
        return m_Data[i];
    }
    const T& operator[](size_type i) const {
        assert(i < m_Size);
        return m_Data[i];
    }
    T& front() { return (*this)[0]; }
    const T& front() const { return (*this)[0]; }
    T& back() { return (*this)[m_Size - 1]; }
    const T& back() const { return (*this)[m_Size - 1]; }

    void reserve(size_type n) {
        if (n > m_Capacity) Regrow(n);
    }
    void push_back(const T& v) { emplace_back(v); }
    void push_back(T&& v) { emplace_back(std::move(v)); }
    template <class... A>
    T& emplace_back(A&&... args) {
        if (m_Size == m_Capacity) {
            // The argument may be an element of this list: build the new one first.
            T item(std::forward<A>(args)...);
            Regrow(Grown(m_Size + 1));
            ::new (static_cast<void*>(m_Data + m_Size)) T(std::move(item));
        } else {
            ::new (static_cast<void*>(m_Data + m_Size)) T(std::forward<A>(args)...);
        }
        return m_Data[m_Size++];
    }
    void pop_back() {
        assert(m_Size > 0);
        m_Data[--m_Size].~T();
    }
    void clear() noexcept { Truncate(0); }
    void resize(size_type n) {
        if (n < m_Size) {
            Truncate(n);
            return;
        }
        reserve(n);
        while (m_Size < n) {
            ::new (static_cast<void*>(m_Data + m_Size)) T();
            ++m_Size;
        }
    }
    iterator insert(const_iterator pos, const T& v) {
        const auto at = static_cast<size_type>(pos - m_Data);
        emplace_back(v);
        std::rotate(m_Data + at, m_Data + m_Size - 1, m_Data + m_Size);
        return m_Data + at;
    }
    iterator erase(const_iterator pos) { return erase(pos, pos + 1); }
    iterator erase(const_iterator first, const_iterator last) {
        T* f = m_Data + (first - m_Data);
        T* l = m_Data + (last - m_Data);
        if (f != l) Truncate(static_cast<size_type>(std::move(l, end(), f) - m_Data));
        return f;
    }

    operator std::vector<T>() const { return std::vector<T>(begin(), end()); }

    friend bool operator==(const SmallVector& a, const SmallVector& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    T* InlineData() noexcept { return reinterpret_cast<T*>(m_Inline); }
    const T* InlineData() const noexcept { return reinterpret_cast<const T*>(m_Inline); }
    static size_type Grown(size_type need) { return std::max(need, size_type(N) * 2); }

    template <class It>
    void Append(It first, It last) {
        if constexpr (std::is_base_of_v<std::forward_iterator_tag,
                                        typename std::iterator_traits<It>::iterator_category>) {
            const auto n = static_cast<size_type>(std::distance(first, last));
            if (m_Size + n > m_Capacity) Regrow(std::max(m_Size + n, Grown(m_Size + 1)));
        }
        for (; first != last; ++first) emplace_back(*first);
    }

    void Truncate(size_type n) noexcept {
        while (m_Size > n) m_Data[--m_Size].~T();
    }
    void DestroyAll() noexcept { Truncate(0); }
    void FreeHeap() noexcept {
        if (!isInline()) std::allocator<T>().deallocate(m_Data, m_Capacity);
        m_Data = InlineData();
        m_Capacity = N;
    }

    // Moves the elements into heap storage of `n` (> N) elements.
    void Regrow(size_type n) {
        T* fresh = std::allocator<T>().allocate(n);
        size_type moved = 0;
        try {
            for (; moved < m_Size; ++moved)
                ::new (static_cast<void*>(fresh + moved)) T(std::move_if_noexcept(m_Data[moved]));
        } catch (...) {
            for (size_type i = 0; i < moved; ++i) fresh[i].~T();
            std::allocator<T>().deallocate(fresh, n);
            throw;
        }
        const size_type size = m_Size;
        DestroyAll();
        FreeHeap();
        m_Data = fresh;
        m_Capacity = n;
        m_Size = size;
    }

    // Takes o's elements (its heap storage as it is, inline ones one by one); o is left empty.
    // This list holds nothing when called.
    void TakeFrom(SmallVector& o) {
        if (!o.isInline()) {
            m_Data = o.m_Data;
            m_Size = o.m_Size;
            m_Capacity = o.m_Capacity;
            o.m_Data = o.InlineData();
            o.m_Size = 0;
            o.m_Capacity = N;
            return;
        }
        for (T& item : o) emplace_back(std::move(item));
        o.clear();
    }

    alignas(T) unsigned char m_Inline[N * sizeof(T)];
    T* m_Data = InlineData();
    size_type m_Size = 0;
    size_type m_Capacity = N;
};

}  // namespace Engine
