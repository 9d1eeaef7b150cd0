// The balance report: whole single-player games without a window, one per scripted strategy and seed of the
// computer player, each printed as one row: who won, the turn and minute of the end, the lives left and the
// human's money spent on troops, towers and walls.
//
//   vnh_balance [--seeds N] [--minutes M] [--values FILE] [--archive PATH]
//
// Run in the run folder (the archive and Assets/xmap128.tga); --values plays other tuning values than the
// archive's "defaultvalues.vnv", in the same file format.

#include "tools/balance/HeadlessGame.h"
#include "tools/balance/ScriptedHuman.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

struct Options
{
    u32 seeds = 5;
    float minutes = 30.0f;
    std::string valuesText;
    std::string archive = "vnh.dll";
};

bool ReadOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i], value = argv[i + 1];
        if (option == "--seeds")
            options.seeds = u32(std::strtoul(value.c_str(), nullptr, 10));
        else if (option == "--minutes")
            options.minutes = std::strtof(value.c_str(), nullptr);
        else if (option == "--archive")
            options.archive = value;
        else if (option == "--values") {
            std::ifstream in(value, std::ios::binary);
            options.valuesText.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            if (options.valuesText.empty()) {
                std::fprintf(stderr, "balance: no values in %s\n", value.c_str());
                return false;
            }
        } else {
            std::fprintf(stderr, "balance: unknown option %s\n", option.c_str());
            return false;
        }
    }
    return (argc % 2) == 1 && options.seeds > 0 && options.minutes > 0.0f;
}

const char* WinnerName(u32 winner)
{
    return winner == 5000 ? "human" : winner == 5001 ? "computer" : "none";
}

}

int main(int argc, char** argv)
{
    Options options;
    if (!ReadOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: vnh_balance [--seeds N] [--minutes M] [--values FILE] [--archive PATH]\n");
        return 1;
    }
    std::printf("%-12s %4s %-9s %7s %7s %6s %6s %7s %7s %6s\n", "strategy", "seed", "winner", "turn", "minute",
                "lives", "ai", "troops", "towers", "walls");
    for (const ScriptedHuman::Plan& plan : ScriptedHuman::Plans())
        for (u32 seed = 1; seed <= options.seeds; ++seed) {
            HeadlessGame game(options.archive, options.valuesText, seed);
            ScriptedHuman human(plan);
            const HeadlessGame::Result r = game.Play(human, options.minutes);
            std::printf("%-12s %4u %-9s %7u %7.2f %6d %6d %7lld %7lld %6lld\n", plan.name, seed, WinnerName(r.winner),
                        r.endTurn, double(r.endMinutes), r.humanLives, r.computerLives, (long long)r.troopSpend,
                        (long long)r.towerSpend, (long long)r.wallSpend);
            std::fflush(stdout);
        }
    return 0;
}
