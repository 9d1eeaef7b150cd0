#pragma once
// The FMOD Ex value types the game passes: results, mode bits, init flags, vectors and the extended-information
// record of createSound. The numbers are ours; the game only ever compares a result with FMOD_OK.

typedef enum {
    FMOD_OK,
    FMOD_ERR_CHANNEL_ALLOC,
    FMOD_ERR_FILE_NOTFOUND,
    FMOD_ERR_FORMAT,
    FMOD_ERR_INITIALIZED,
    FMOD_ERR_INVALID_HANDLE,
    FMOD_ERR_INVALID_PARAM,
    FMOD_ERR_MEMORY,
    FMOD_ERR_NEEDS3D,
    FMOD_ERR_OUTPUT_INIT,
    FMOD_ERR_UNINITIALIZED,
} FMOD_RESULT;

typedef unsigned int FMOD_MODE;
const FMOD_MODE FMOD_DEFAULT = 0x0;
const FMOD_MODE FMOD_LOOP_OFF = 0x1;
const FMOD_MODE FMOD_2D = 0x8;
const FMOD_MODE FMOD_3D = 0x10;
const FMOD_MODE FMOD_HARDWARE = 0x20;
const FMOD_MODE FMOD_SOFTWARE = 0x40;
const FMOD_MODE FMOD_CREATESTREAM = 0x80;
const FMOD_MODE FMOD_CREATESAMPLE = 0x100;
const FMOD_MODE FMOD_OPENMEMORY = 0x800;

typedef unsigned int FMOD_INITFLAGS;
const FMOD_INITFLAGS FMOD_INIT_NORMAL = 0x0;

// Which channel playSound takes: any free one.
typedef enum {
    FMOD_CHANNEL_FREE = -1,
} FMOD_CHANNELINDEX;

// A position or velocity in the game's left-handed coordinates (x right, y up, z forward).
typedef struct {
    float x, y, z;
} FMOD_VECTOR;

// What createSound needs beyond the mode: cbsize must hold the record's size, length the byte count of an
// FMOD_OPENMEMORY sound.
typedef struct {
    int cbsize;
    unsigned int length;
} FMOD_CREATESOUNDEXINFO;
