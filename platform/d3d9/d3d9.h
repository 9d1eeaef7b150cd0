/*
 * Gathers the headers of the Direct3D 9 layer and adds the LP pointer names that Direct3D programs
 * conventionally use for its interfaces.
 */
#pragma once
// Everything of Direct3D 9 that the game and the framework use: include this one header.

#include "d3d9/D3D9Constants.h"
#include "d3d9/D3D9Structs.h"
#include "d3d9/D3D9Types.h"
#include "d3d9/D3D9Window.h"
#include "d3d9/Direct3D9.h"
#include "d3d9/Direct3DDevice9.h"
#include "d3d9/Direct3DIndexBuffer9.h"
#include "d3d9/Direct3DStateBlock9.h"
#include "d3d9/Direct3DSurface9.h"
#include "d3d9/Direct3DTexture9.h"
#include "d3d9/Direct3DVertexBuffer9.h"
#include "d3d9/Direct3DVertexDeclaration9.h"
#include "d3d9/Direct3DVertexShader9.h"

// These are plain pointer aliases: unlike ComRef, copying or dropping one leaves the reference
// count alone, so AddRef and Release must be called by hand.
typedef IDirect3D9* LPDIRECT3D9;
typedef IDirect3DDevice9* LPDIRECT3DDEVICE9;
typedef IDirect3DTexture9* LPDIRECT3DTEXTURE9;
typedef IDirect3DBaseTexture9* LPDIRECT3DBASETEXTURE9;
typedef IDirect3DSurface9* LPDIRECT3DSURFACE9;
typedef IDirect3DVertexBuffer9* LPDIRECT3DVERTEXBUFFER9;
typedef IDirect3DIndexBuffer9* LPDIRECT3DINDEXBUFFER9;
typedef IDirect3DVertexDeclaration9* LPDIRECT3DVERTEXDECLARATION9;
typedef IDirect3DVertexShader9* LPDIRECT3DVERTEXSHADER9;
typedef IDirect3DStateBlock9* LPDIRECT3DSTATEBLOCK9;
