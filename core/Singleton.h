#pragma once
// The base of every module: one instance per class, made on first use and forgotten when deleted.

#include <new>

template <class T>
class Singleton
{
public:
    // Returns the module, constructing it on first use; null when that allocation fails (the next call retries).
    // Not synchronised: the first call must not race with another thread's.
    static T* Instance()
    {
        if (!s_instance)
            s_instance = new (std::nothrow) T;
        return s_instance;
    }

    // True while the module exists; asks without creating it.
    static bool Exists() { return s_instance != nullptr; }

    // Empties the slot so that the next Instance builds a fresh module.
    virtual ~Singleton()
    {
        // A module made outside the getter (a test's local one) must not forget the real instance.
        if (s_instance && static_cast<Singleton*>(s_instance) == this)
            s_instance = nullptr;
    }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

protected:
    Singleton() = default;

    // Protected so that a module with a non-default constructor (the network module) can write its own getter.
    static inline T* s_instance = nullptr;
};
