#pragma once
// ID3DXAnimationController: tracks that play animation sets into registered frame matrices, blended by weight,
// with events keyed on the controller's global clock (the sum of every AdvanceTime step since creation).
//
// Blending: every enabled track of weight > 0 whose set animates an output contributes; scale and translation
// are averaged and rotations summed (on one hemisphere) and normalised, with the weights divided by their sum,
// so a lone track fading in keeps the full pose instead of shrinking towards the origin. An output that no such
// track animates keeps whatever it holds. Track priorities are kept but do not change the blend. The sets of
// this layer carry no callback keys, so the callback handler is accepted and never called.

#include <string>
#include <vector>

#include "d3dx9/D3DXAnimationSet.h"

typedef enum _D3DXTRANSITION_TYPE {
    D3DXTRANSITION_LINEAR = 0,
    D3DXTRANSITION_EASEINEASEOUT = 1,
} D3DXTRANSITION_TYPE;

typedef enum _D3DXPRIORITY_TYPE {
    D3DXPRIORITY_LOW = 0,
    D3DXPRIORITY_HIGH = 1,
} D3DXPRIORITY_TYPE;

typedef struct _D3DXTRACK_DESC {
    D3DXPRIORITY_TYPE Priority;
    FLOAT Weight;
    FLOAT Speed;
    double Position;
    BOOL Enable;
} D3DXTRACK_DESC;

// Names a keyed event; 0 is never a valid handle (KeyTrack* return it when no room is left).
typedef DWORD D3DXEVENTHANDLE;

// What the program implements to hear of callback keys.
class ID3DXAnimationCallbackHandler
{
public:
    // Called for each callback key that an AdvanceTime step passes.
    virtual HRESULT HandleCallback(UINT track, LPVOID callbackData) = 0;

protected:
    ~ID3DXAnimationCallbackHandler() = default;
};

class ID3DXAnimationController : public IUnknown
{
public:
    // A controller with room for the given numbers of outputs, sets, tracks and events (layer use:
    // D3DXCreateAnimationController). Tracks start disabled, without a set, weight 1, speed 1, position 0.
    ID3DXAnimationController(UINT maxOutputs, UINT maxSets, UINT maxTracks, UINT maxEvents);

    // The room given at creation.
    UINT GetMaxNumAnimationOutputs() const { return m_maxOutputs; }
    UINT GetMaxNumAnimationSets() const { return m_maxSets; }
    UINT GetMaxNumTracks() const { return UINT(m_tracks.size()); }
    UINT GetMaxNumEvents() const { return m_maxEvents; }

    // Binds the frame called name to the matrix (and/or the scale, rotation, translation parts; any may be null)
    // that AdvanceTime writes; a name bound before is bound anew. D3DERR_INVALIDCALL when no room is left.
    HRESULT RegisterAnimationOutput(LPCSTR name, D3DXMATRIX* matrix, D3DXVECTOR3* scale, D3DXQUATERNION* rotation,
                                    D3DXVECTOR3* translation);

    // Adds a set (holding a reference) after those registered before; D3DERR_INVALIDCALL when it is there
    // already or no room is left.
    HRESULT RegisterAnimationSet(ID3DXAnimationSet* set);

    // Removes a set from the list and from every track that plays it.
    HRESULT UnregisterAnimationSet(ID3DXAnimationSet* set);

    // The number of registered sets.
    UINT GetNumAnimationSets() const { return UINT(m_sets.size()); }

    // Set index in registration order (for a loaded file, file order), with a reference added.
    HRESULT GetAnimationSet(UINT index, ID3DXAnimationSet** set);

    // The first set of that name, with a reference added; D3DERR_NOTFOUND when none has it.
    HRESULT GetAnimationSetByName(LPCSTR name, ID3DXAnimationSet** set);

    // Moves the global clock by timeDelta seconds, applies the events it reaches, moves every enabled track by
    // timeDelta × its speed and writes the blended outputs. handler may be null.
    HRESULT AdvanceTime(double timeDelta, ID3DXAnimationCallbackHandler* handler);

    // Sets the global clock to 0, moving pending events back by the same amount.
    HRESULT ResetTime();

    // The global clock in seconds.
    double GetTime() const { return m_time; }

    // Track settings; D3DERR_INVALIDCALL for a track past the last. A set on a track is held by reference.
    HRESULT SetTrackAnimationSet(UINT track, ID3DXAnimationSet* set);
    HRESULT GetTrackAnimationSet(UINT track, ID3DXAnimationSet** set);
    HRESULT SetTrackPriority(UINT track, D3DXPRIORITY_TYPE priority);
    HRESULT SetTrackSpeed(UINT track, FLOAT speed);
    HRESULT SetTrackWeight(UINT track, FLOAT weight);
    HRESULT SetTrackPosition(UINT track, double position);
    HRESULT SetTrackEnable(UINT track, BOOL enable);
    HRESULT SetTrackDesc(UINT track, const D3DXTRACK_DESC* desc);
    HRESULT GetTrackDesc(UINT track, D3DXTRACK_DESC* desc);

    // Events on the global clock. Speed and weight move from the track's value when the clock reaches startTime
    // to the new value over duration seconds; position and enable change when the clock reaches startTime.
    D3DXEVENTHANDLE KeyTrackSpeed(UINT track, FLOAT newSpeed, double startTime, double duration,
                                  D3DXTRANSITION_TYPE transition);
    D3DXEVENTHANDLE KeyTrackWeight(UINT track, FLOAT newWeight, double startTime, double duration,
                                   D3DXTRANSITION_TYPE transition);
    D3DXEVENTHANDLE KeyTrackPosition(UINT track, double newPosition, double startTime);
    D3DXEVENTHANDLE KeyTrackEnable(UINT track, BOOL newEnable, double startTime);

    // Removes one event, or every event of a track; D3DERR_INVALIDCALL for an unknown event or track.
    HRESULT UnkeyEvent(D3DXEVENTHANDLE event);
    HRESULT UnkeyAllTrackEvents(UINT track);

    // The number of events still pending.
    UINT GetNumPendingEvents() const { return UINT(m_events.size()); }

    // A controller with the given room that shares this one's sets and copies its tracks, events and clock;
    // it has no outputs until some are registered.
    HRESULT CloneAnimationController(UINT maxOutputs, UINT maxSets, UINT maxTracks, UINT maxEvents,
                                     ID3DXAnimationController** clone);

private:
    enum EventKind { kSpeedEvent, kWeightEvent, kPositionEvent, kEnableEvent };

    struct Track {
        ComRef<ID3DXAnimationSet> set;
        D3DXTRACK_DESC desc = { D3DXPRIORITY_LOW, 1.0f, 1.0f, 0.0, FALSE };
    };

    struct Event {
        D3DXEVENTHANDLE handle;
        UINT track;
        EventKind kind;
        double start;
        double duration;
        D3DXTRANSITION_TYPE transition;
        double value;
        bool started;
        double from;
    };

    struct Output {
        std::string name;
        D3DXMATRIX* matrix;
        D3DXVECTOR3* scale;
        D3DXQUATERNION* rotation;
        D3DXVECTOR3* translation;
    };

    D3DXEVENTHANDLE AddEvent(UINT track, EventKind kind, double value, double start, double duration,
                             D3DXTRANSITION_TYPE transition);
    bool ApplyEvent(Event& event);
    void ApplyEvents();
    void WriteOutput(const Output& output);

    UINT m_maxOutputs;
    UINT m_maxSets;
    UINT m_maxEvents;
    std::vector<ComRef<ID3DXAnimationSet>> m_sets;
    std::vector<Track> m_tracks;
    std::vector<Event> m_events;   // in keying order
    std::vector<Output> m_outputs;
    double m_time = 0.0;
    D3DXEVENTHANDLE m_nextHandle = 1;
};

typedef ID3DXAnimationController* LPD3DXANIMATIONCONTROLLER;

// Creates an empty controller; D3DERR_INVALIDCALL for a null out-pointer or no tracks.
HRESULT D3DXCreateAnimationController(UINT maxOutputs, UINT maxSets, UINT maxTracks, UINT maxEvents,
                                      LPD3DXANIMATIONCONTROLLER* controller);
