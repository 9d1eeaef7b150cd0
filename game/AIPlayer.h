#pragma once
// The computer opponent of a single-player game: it sends troops in growing waves and builds towers along the
// human's route, posting its commands straight into the event manager (no turn delay, not recorded). Its random
// draws come from a generator of its own, seeded from the clock for every game; a recording keeps the seed, so
// that the game plays back the same.

#include "game/Player.h"

// Seconds between the tower commands, between two troops of a wave, and the range of the wave interval.
constexpr float kAITowerPeriod = 0.5f;
constexpr float kAITroopPeriod = 0.2f;
constexpr float kAIFirstWaveInterval = 2.5f;
constexpr float kAIWaveIntervalGrowth = 0.5f;
constexpr float kAILongestWaveInterval = 5.0f;
constexpr u32 kAIWaveGrowth = 2;

// The computer player's random sequence starts from this seed when a played-back recording names none.
constexpr u32 kAIRandomSeed = 1;

class AIPlayer : public Player
{
public:
    // The base player of the id, with its first wave of one troop ready to send and its sequence at seed.
    AIPlayer(u32 id, bool computer, u32 seed = kAIRandomSeed);

    // The seed of a new game's computer player: the recording's while one plays back (kAIRandomSeed when it
    // holds none), otherwise clockSeed, which a running recording keeps.
    static u32 ChooseSeed(u32 clockSeed);

    // Advances its timers, places a tower and sends troops, then the heads-up update and its units.
    void Update(float dt, u32 turn) override;

    // The computer player has no heads-up lines to place.
    void PlaceHudText() override;

    // Starts a wave when the interval has passed and sends its next troop every kAITroopPeriod.
    void SendTroopWaves(float dt);

    // Now and then orders a tower near a segment of the Red route, inside its build radius.
    void PlaceTowers(float dt);

    float GetTowerTimer() const { return m_towerTimer; }
    float GetTroopTimer() const { return m_troopTimer; }
    float GetWaveTimer() const { return m_waveTimer; }
    float GetWaveInterval() const { return m_waveInterval; }
    u32 GetSentCount() const { return m_sentCount; }
    u32 GetWaveSize() const { return m_waveSize; }
    bool IsSending() const { return m_sending != 0; }

private:
    // The next draw of the player's own sequence, 0 to 32767, as the runtime's rand() gives them.
    int Random();
    bool ChooseSegment(size_t segmentCount, size_t* segment);

    float m_towerTimer = 0.0f;
    float m_troopTimer = 0.0f;
    float m_waveTimer = 0.0f;
    float m_waveInterval = kAIFirstWaveInterval;
    u32 m_sentCount = 0;
    u32 m_waveSize = 1;
    u8 m_sending = 1;
    u32 m_randomState;
};
