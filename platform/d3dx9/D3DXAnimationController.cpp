/*
 * Plays animation sets on tracks and writes their weighted blend into matrices and vectors owned
 * by the caller. AdvanceTime drives everything: it moves the clock, lets due events change the
 * track settings, moves the enabled tracks and then has WriteOutput sample and blend them for each
 * registered output. The Key methods only queue events through AddEvent, so nothing they ask for
 * shows until the next AdvanceTime. Sets are shared by reference between the registered list, the
 * tracks and clones, while output targets are raw pointers that must outlive their registration.
 */
#include "d3dx9/D3DXAnimationController.h"

#include <algorithm>
#include <new>

namespace {

// Clock sums of frame steps land a hair before the time an event was keyed for (120 steps of 1/60 s sum to
// 1.9999999999999978), and callers key from their own float copy of the clock: an event counts as reached
// within a tenth of a millisecond, far below a frame, so it fires in the step that reaches it.
const double kTimeTolerance = 1e-4;

// How far an event that has started is from its old value (0) to its new one (1).
double Progress(double time, double start, double duration, D3DXTRANSITION_TYPE transition)
{
    // Covers a zero or negative duration too: once the start is reached this returns 1, so the
    // division below runs only with a positive duration.
    if (time + kTimeTolerance >= start + std::max(duration, 0.0))
        return 1.0;
    // The clamp matters at the beginning, where the tolerance lets an event start slightly before
    // its time and the quotient would be negative.
    double s = std::clamp((time - start) / duration, 0.0, 1.0);
    // Easing is slow at both ends: a quarter of the way through, 0.0625 * 2.5 gives about 0.156
    // instead of 0.25.
    return transition == D3DXTRANSITION_EASEINEASEOUT ? s * s * (3.0 - 2.0 * s) : s;
}

}

// All tracks are created here and their number stays fixed, so a track index checked once, as in
// AddEvent, remains valid; the other lists start empty and grow up to their limits.
ID3DXAnimationController::ID3DXAnimationController(UINT maxOutputs, UINT maxSets, UINT maxTracks, UINT maxEvents)
    : m_maxOutputs(maxOutputs), m_maxSets(maxSets), m_maxEvents(maxEvents), m_tracks(maxTracks)
{
}

HRESULT ID3DXAnimationController::RegisterAnimationOutput(LPCSTR name, D3DXMATRIX* matrix, D3DXVECTOR3* scale,
                                                          D3DXQUATERNION* rotation, D3DXVECTOR3* translation)
{
    if (!name)
        return D3DERR_INVALIDCALL;
    // Looking for the name before checking the room lets an output be bound anew even when the
    // list is full. All four pointers are replaced, so a null one ends the earlier binding of that
    // part.
    for (Output& output : m_outputs)
        if (output.name == name) {
            output = { name, matrix, scale, rotation, translation };
            return D3D_OK;
        }
    if (m_outputs.size() >= m_maxOutputs)
        return D3DERR_INVALIDCALL;
    m_outputs.push_back({ name, matrix, scale, rotation, translation });
    return D3D_OK;
}

HRESULT ID3DXAnimationController::RegisterAnimationSet(ID3DXAnimationSet* set)
{
    if (!set || m_sets.size() >= m_maxSets)
        return D3DERR_INVALIDCALL;
    // Refusing duplicates keeps one list entry per set, which lets UnregisterAnimationSet stop at
    // the first match.
    for (const ComRef<ID3DXAnimationSet>& registered : m_sets)
        if (registered.Get() == set)
            return D3DERR_INVALIDCALL;
    m_sets.emplace_back(set);
    return D3D_OK;
}

HRESULT ID3DXAnimationController::UnregisterAnimationSet(ID3DXAnimationSet* set)
{
    auto found = std::find_if(m_sets.begin(), m_sets.end(),
                              [set](const ComRef<ID3DXAnimationSet>& registered) { return registered.Get() == set; });
    if (!set || found == m_sets.end())
        return D3DERR_INVALIDCALL;
    // Tracks hold references of their own, so erasing the list entry alone would leave the set
    // playing. The track's settings and its pending events stay.
    for (Track& track : m_tracks)
        if (track.set.Get() == set)
            track.set = ComRef<ID3DXAnimationSet>();
    m_sets.erase(found);
    return D3D_OK;
}

HRESULT ID3DXAnimationController::GetAnimationSet(UINT index, ID3DXAnimationSet** set)
{
    if (!set || index >= m_sets.size())
        return D3DERR_INVALIDCALL;
    *set = m_sets[index].Get();
    (*set)->AddRef();
    return D3D_OK;
}

HRESULT ID3DXAnimationController::GetAnimationSetByName(LPCSTR name, ID3DXAnimationSet** set)
{
    if (!name || !set)
        return D3DERR_INVALIDCALL;
    // Names are compared by content and need not be unique: the earliest registered match wins.
    for (const ComRef<ID3DXAnimationSet>& registered : m_sets)
        if (std::string(registered->GetName()) == name) {
            *set = registered.Get();
            (*set)->AddRef();
            return D3D_OK;
        }
    *set = nullptr;
    return D3DERR_NOTFOUND;
}

// Applies one reached event to its track and returns true once it has finished and can be dropped.
bool ID3DXAnimationController::ApplyEvent(Event& event)
{
    D3DXTRACK_DESC& desc = m_tracks[event.track].desc;
    // The old value is read when the event first applies, not when it is keyed, so changes made in
    // between are respected. It is then kept, because the blend overwrites the track's own value
    // at every step.
    if (!event.started) {
        event.from = event.kind == kSpeedEvent ? desc.Speed : desc.Weight;
        event.started = true;
    }
    double s = Progress(m_time, event.start, event.duration, event.transition);
    // With weight going from 1 to 0 over 0.5 s from time 2, a clock of 2.25 gives s = 0.5 and a
    // weight of 0.5.
    float blended = float(event.from + (event.value - event.from) * s);
    switch (event.kind) {
    case kSpeedEvent: desc.Speed = blended; break;
    case kWeightEvent: desc.Weight = blended; break;
    // Position and enable events are keyed with duration 0, so they take their value at once and
    // finish in the same step; the blended number is not used for them.
    case kPositionEvent: desc.Position = event.value; break;
    case kEnableEvent: desc.Enable = event.value != 0.0 ? TRUE : FALSE; break;
    }
    return s >= 1.0;
}

// Runs the events in keying order, so when two set the same value in one step, the one keyed later
// wins.
void ID3DXAnimationController::ApplyEvents()
{
    std::vector<Event> pending;
    for (Event& event : m_events) {
        bool reached = m_time + kTimeTolerance >= event.start;
        // An event not yet reached is kept without being applied. One still in transition is
        // copied after ApplyEvent has run, so its started flag and old value carry over to the
        // next step.
        if (!reached || !ApplyEvent(event))
            pending.push_back(event);
    }
    m_events.swap(pending);
}

// Blends one output from the tracks that animate it, keeping running weighted sums and dividing by
// the total weight at the end.
void ID3DXAnimationController::WriteOutput(const Output& output)
{
    float totalWeight = 0.0f;
    D3DXVECTOR3 scale, translation;
    D3DXQUATERNION rotation, firstRotation;
    for (const Track& track : m_tracks) {
        UINT animation;
        // The index lookup must come last: it needs a set, and animation holds a usable value only
        // when it succeeds.
        if (!track.desc.Enable || track.desc.Weight <= 0.0f || !track.set ||
            FAILED(track.set->GetAnimationIndexByName(output.name.c_str(), &animation)))
            continue;
        D3DXVECTOR3 s, t;
        D3DXQUATERNION q;
        track.set->GetSRT(track.set->GetPeriodicPosition(track.desc.Position), animation, &s, &q, &t);
        float w = track.desc.Weight;
        // Contributing weights are above zero, so a total of 0 marks the first contributor, whose
        // rotation sets the hemisphere for the rest.
        if (totalWeight == 0.0f)
            firstRotation = q;
        // q and −q are one rotation; sum them on one hemisphere so they do not cancel.
        if (D3DXQuaternionDot(&q, &firstRotation) < 0.0f)
            q = -q;
        scale += s * w;
        translation += t * w;
        rotation += q * w;
        totalWeight += w;
    }
    // With no contributor the targets are left untouched, which also avoids dividing by zero.
    if (totalWeight <= 0.0f)
        return;
    // Weights 0.3 and 0.1 with x positions 2 and 6 sum to 1.2, and dividing by 0.4 gives 3, the
    // same as shares of 75% and 25%.
    scale /= totalWeight;
    translation /= totalWeight;
    // Normalising removes the total weight from the rotation, so it needs no division.
    D3DXQuaternionNormalize(&rotation, &rotation);
    // D3DX matrices act on row vectors, so the product scales first, then turns, then moves;
    // another order would scale or rotate the translation.
    if (output.matrix) {
        D3DXMATRIX scaling, turning, moving;
        D3DXMatrixScaling(&scaling, scale.x, scale.y, scale.z);
        D3DXMatrixRotationQuaternion(&turning, &rotation);
        D3DXMatrixTranslation(&moving, translation.x, translation.y, translation.z);
        *output.matrix = scaling * turning * moving;
    }
    if (output.scale)
        *output.scale = scale;
    if (output.rotation)
        *output.rotation = rotation;
    if (output.translation)
        *output.translation = translation;
}

HRESULT ID3DXAnimationController::AdvanceTime(double timeDelta, ID3DXAnimationCallbackHandler*)
{
    m_time += timeDelta;
    // Events come before the movement, so a speed, enable or position change takes effect within
    // this step. A track put at position 0 at speed 1 is therefore sampled at timeDelta, not at 0.
    ApplyEvents();
    // A disabled track keeps its position and resumes from there when enabled again.
    for (Track& track : m_tracks)
        if (track.desc.Enable)
            track.desc.Position += timeDelta * track.desc.Speed;
    for (const Output& output : m_outputs)
        WriteOutput(output);
    return D3D_OK;
}

HRESULT ID3DXAnimationController::ResetTime()
{
    // Must run before the clock is cleared. With the clock at 10, an event due at 12 moves to 2
    // and is still 2 s away; one in transition gets a negative start and keeps its progress. Track
    // positions do not change.
    for (Event& event : m_events)
        event.start -= m_time;
    m_time = 0.0;
    return D3D_OK;
}

HRESULT ID3DXAnimationController::SetTrackAnimationSet(UINT track, ID3DXAnimationSet* set)
{
    if (track >= m_tracks.size())
        return D3DERR_INVALIDCALL;
    // A null set empties the track. Its position and other settings are kept, so a new set does
    // not start from the beginning by itself.
    m_tracks[track].set = ComRef<ID3DXAnimationSet>(set);
    return D3D_OK;
}

HRESULT ID3DXAnimationController::GetTrackAnimationSet(UINT track, ID3DXAnimationSet** set)
{
    if (!set || track >= m_tracks.size())
        return D3DERR_INVALIDCALL;
    *set = m_tracks[track].set.Get();
    // An empty track succeeds with a null set, so success alone does not mean there is something
    // to release.
    if (*set)
        (*set)->AddRef();
    return D3D_OK;
}

HRESULT ID3DXAnimationController::SetTrackPriority(UINT track, D3DXPRIORITY_TYPE priority)
{
    if (track >= m_tracks.size())
        return D3DERR_INVALIDCALL;
    m_tracks[track].desc.Priority = priority;
    return D3D_OK;
}

HRESULT ID3DXAnimationController::SetTrackSpeed(UINT track, FLOAT speed)
{
    if (track >= m_tracks.size())
        return D3DERR_INVALIDCALL;
    // A speed event in transition overwrites this at the next AdvanceTime, since it blends from
    // its own stored old value; weight behaves the same way. Unkey the event first to make the
    // setting last.
    m_tracks[track].desc.Speed = speed;
    return D3D_OK;
}

HRESULT ID3DXAnimationController::SetTrackWeight(UINT track, FLOAT weight)
{
    if (track >= m_tracks.size())
        return D3DERR_INVALIDCALL;
    m_tracks[track].desc.Weight = weight;
    return D3D_OK;
}

HRESULT ID3DXAnimationController::SetTrackPosition(UINT track, double position)
{
    if (track >= m_tracks.size())
        return D3DERR_INVALIDCALL;
    // The position is stored unwrapped; WriteOutput passes it through the set's
    // GetPeriodicPosition when sampling.
    m_tracks[track].desc.Position = position;
    return D3D_OK;
}

HRESULT ID3DXAnimationController::SetTrackEnable(UINT track, BOOL enable)
{
    if (track >= m_tracks.size())
        return D3DERR_INVALIDCALL;
    m_tracks[track].desc.Enable = enable ? TRUE : FALSE;
    return D3D_OK;
}

HRESULT ID3DXAnimationController::SetTrackDesc(UINT track, const D3DXTRACK_DESC* desc)
{
    if (!desc || track >= m_tracks.size())
        return D3DERR_INVALIDCALL;
    // Replaces every setting at once, the enable flag included, but not the track's set.
    m_tracks[track].desc = *desc;
    return D3D_OK;
}

HRESULT ID3DXAnimationController::GetTrackDesc(UINT track, D3DXTRACK_DESC* desc)
{
    if (!desc || track >= m_tracks.size())
        return D3DERR_INVALIDCALL;
    *desc = m_tracks[track].desc;
    return D3D_OK;
}

// Queues an event for any start time. One already past is applied at the next AdvanceTime and
// jumps straight to its final value if its duration has run out as well.
D3DXEVENTHANDLE ID3DXAnimationController::AddEvent(UINT track, EventKind kind, double value, double start,
                                                   double duration, D3DXTRANSITION_TYPE transition)
{
    if (track >= m_tracks.size() || m_events.size() >= m_maxEvents)
        return 0;
    // Handles count up from 1, which keeps 0 free as the failure result.
    D3DXEVENTHANDLE handle = m_nextHandle++;
    m_events.push_back({ handle, track, kind, start, duration, transition, value, false, 0.0 });
    return handle;
}

D3DXEVENTHANDLE ID3DXAnimationController::KeyTrackSpeed(UINT track, FLOAT newSpeed, double startTime,
                                                        double duration, D3DXTRANSITION_TYPE transition)
{
    return AddEvent(track, kSpeedEvent, newSpeed, startTime, duration, transition);
}

D3DXEVENTHANDLE ID3DXAnimationController::KeyTrackWeight(UINT track, FLOAT newWeight, double startTime,
                                                         double duration, D3DXTRANSITION_TYPE transition)
{
    return AddEvent(track, kWeightEvent, newWeight, startTime, duration, transition);
}

D3DXEVENTHANDLE ID3DXAnimationController::KeyTrackPosition(UINT track, double newPosition, double startTime)
{
    return AddEvent(track, kPositionEvent, newPosition, startTime, 0.0, D3DXTRANSITION_LINEAR);
}

D3DXEVENTHANDLE ID3DXAnimationController::KeyTrackEnable(UINT track, BOOL newEnable, double startTime)
{
    return AddEvent(track, kEnableEvent, newEnable ? 1.0 : 0.0, startTime, 0.0, D3DXTRANSITION_LINEAR);
}

HRESULT ID3DXAnimationController::UnkeyEvent(D3DXEVENTHANDLE event)
{
    auto found = std::find_if(m_events.begin(), m_events.end(), [event](const Event& e) { return e.handle == event; });
    if (found == m_events.end())
        return D3DERR_INVALIDCALL;
    // Removing an event in transition leaves the track at the last blended value; it does not
    // return to the old one.
    m_events.erase(found);
    return D3D_OK;
}

HRESULT ID3DXAnimationController::UnkeyAllTrackEvents(UINT track)
{
    if (track >= m_tracks.size())
        return D3DERR_INVALIDCALL;
    // A track without events also succeeds; only a bad track index fails.
    m_events.erase(std::remove_if(m_events.begin(), m_events.end(), [track](const Event& e) { return e.track == track; }),
                   m_events.end());
    return D3D_OK;
}

HRESULT ID3DXAnimationController::CloneAnimationController(UINT maxOutputs, UINT maxSets, UINT maxTracks,
                                                           UINT maxEvents, ID3DXAnimationController** clone)
{
    HRESULT result = D3DXCreateAnimationController(maxOutputs, maxSets, maxTracks, maxEvents, clone);
    if (FAILED(result))
        return result;
    ID3DXAnimationController& copy = **clone;
    // Copying the references shares the sets rather than duplicating them. Where the clone has
    // less room, the first entries in order are kept.
    for (size_t i = 0; i < m_sets.size() && i < maxSets; ++i)
        copy.m_sets.push_back(m_sets[i]);
    for (size_t i = 0; i < m_tracks.size() && i < maxTracks; ++i)
        copy.m_tracks[i] = m_tracks[i];
    // Events for tracks the clone lacks are skipped, since ApplyEvent indexes the tracks without a
    // check.
    for (const Event& event : m_events)
        if (event.track < maxTracks && copy.m_events.size() < maxEvents)
            copy.m_events.push_back(event);
    copy.m_time = m_time;
    // Copied events keep their handles, so numbering must go on from here; restarting at 1 could
    // give a new event the handle of a copied one.
    copy.m_nextHandle = m_nextHandle;
    return D3D_OK;
}

HRESULT D3DXCreateAnimationController(UINT maxOutputs, UINT maxSets, UINT maxTracks, UINT maxEvents,
                                      LPD3DXANIMATIONCONTROLLER* controller)
{
    if (!controller)
        return D3DERR_INVALIDCALL;
    *controller = nullptr;
    if (maxTracks == 0)
        return D3DERR_INVALIDCALL;
    // The constructor allocates the tracks, so this also catches running out of memory there,
    // leaving the out-pointer null. On success the caller owns the single initial reference.
    try {
        *controller = new ID3DXAnimationController(maxOutputs, maxSets, maxTracks, maxEvents);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return D3D_OK;
}
