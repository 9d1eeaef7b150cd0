#pragma once
// The base of every device resource: its kind and pool.

#include "d3d9/D3D9Constants.h"
#include "d3d9/Unknown.h"

class IDirect3DResource9 : public IUnknown
{
public:
    // Returns what kind of resource this is.
    virtual D3DRESOURCETYPE GetType() const = 0;

    // Returns the pool the resource was created in.
    D3DPOOL GetPool() const { return m_pool; }

protected:
    explicit IDirect3DResource9(D3DPOOL pool) : m_pool(pool) {}

private:
    D3DPOOL m_pool;
};
