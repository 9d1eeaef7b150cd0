#pragma once
// The COM base of every Direct3D and D3DX object: a reference count, the object freed when it reaches zero.

#include "win32/WinTypes.h"

class IUnknown
{
public:
    IUnknown() = default;
    IUnknown(const IUnknown&) = delete;
    IUnknown& operator=(const IUnknown&) = delete;

    // Adds a reference and returns the new count.
    virtual ULONG AddRef() { return ++m_refCount; }

    // Drops a reference and returns the new count; the object is deleted when the count reaches zero.
    virtual ULONG Release()
    {
        ULONG count = --m_refCount;
        if (count == 0)
            delete this;
        return count;
    }

protected:
    virtual ~IUnknown() = default;

private:
    ULONG m_refCount = 1;
};

// A counted reference held by the layer itself (bindings of the device and of state blocks):
// copying adds a reference, destruction drops one.
template <class T>
class ComRef
{
public:
    ComRef() = default;
    // Holds object (which may be null), adding a reference.
    explicit ComRef(T* object) : m_object(object) { if (m_object) m_object->AddRef(); }
    ComRef(const ComRef& other) : ComRef(other.m_object) {}
    ComRef& operator=(const ComRef& other)
    {
        if (other.m_object)
            other.m_object->AddRef();
        if (m_object)
            m_object->Release();
        m_object = other.m_object;
        return *this;
    }
    ~ComRef() { if (m_object) m_object->Release(); }

    // Returns the object held, or null; no reference is added.
    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};
