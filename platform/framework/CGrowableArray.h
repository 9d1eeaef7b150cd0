#pragma once
// The framework's growable array: a contiguous list of values with stable indices between changes, and
// HRESULT results where growing can fail.

#include <cassert>
#include <new>
#include <vector>

#include "win32/WinTypes.h"

template <typename TYPE>
class CGrowableArray
{
public:
    // Appends a copy of value; E_OUTOFMEMORY when the list cannot grow.
    HRESULT Add(const TYPE& value)
    {
        return Insert(GetSize(), value);
    }

    // Puts a copy of value at index, moving the later values up; E_INVALIDARG outside 0..GetSize().
    HRESULT Insert(int index, const TYPE& value)
    {
        if (index < 0 || index > GetSize())
            return E_INVALIDARG;
        try {
            m_data.insert(m_data.begin() + index, value);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        return S_OK;
    }

    // Removes the value at index, moving the later values down; E_INVALIDARG outside the list.
    HRESULT Remove(int index)
    {
        if (index < 0 || index >= GetSize())
            return E_INVALIDARG;
        m_data.erase(m_data.begin() + index);
        return S_OK;
    }

    // Returns the value at index, which must lie inside the list.
    TYPE& GetAt(int index)
    {
        assert(index >= 0 && index < GetSize());
        return m_data[size_t(index)];
    }
    const TYPE& GetAt(int index) const
    {
        assert(index >= 0 && index < GetSize());
        return m_data[size_t(index)];
    }
    TYPE& operator[](int index) { return GetAt(index); }
    const TYPE& operator[](int index) const { return GetAt(index); }

    // Returns the number of values.
    int GetSize() const { return int(m_data.size()); }

    // Returns the first index from start on, among count values, that holds value; -1 when none does.
    int IndexOf(const TYPE& value, int start, int count) const
    {
        if (start < 0 || count < 0)
            return -1;
        for (int i = start; i < start + count && i < GetSize(); ++i)
            if (m_data[size_t(i)] == value)
                return i;
        return -1;
    }
    int IndexOf(const TYPE& value) const { return IndexOf(value, 0, GetSize()); }

    // Returns true when some value equals value.
    bool Contains(const TYPE& value) const { return IndexOf(value) >= 0; }

    // Empties the list.
    void RemoveAll() { m_data.clear(); }

    // Makes the list hold exactly size values, new ones value-initialised; E_INVALIDARG for a negative size,
    // E_OUTOFMEMORY when it cannot grow.
    HRESULT SetSize(int size)
    {
        if (size < 0)
            return E_INVALIDARG;
        try {
            m_data.resize(size_t(size));
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        return S_OK;
    }

    // Returns the first value's address (null when empty).
    TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }

private:
    std::vector<TYPE> m_data;
};
