#pragma once

#include <QString>
#include <array>
#include <vector>

// The About window's wise thoughts. A saying's index is its identity: the
// rotation's counters and history below hold indexes into this table, and
// its size is the range every new saying is drawn from.
inline constexpr int WordsCount = 33;

// UTF-8, one line each, kept exactly as the maker wrote them (odd spacing
// and punctuation included). These are the Russian texts; Saying gives them
// in the game's language.
extern const std::array<const char *, WordsCount> Words;

// Saying `index` (0 ... WordsCount - 1) as the About window shows it: in the
// translation installed, else in Russian.
QString Saying(int index);

// Chooses which saying the About window shows. New sayings are drawn at
// random among the least-shown ones, so at every moment the show counts of
// any two sayings differ by at most one. The counters last for the whole run;
// the history lasts for one opening of the window and lets the player step
// back and forth through what that opening has shown.
//
// Draws from the program's shared generator (Random); seeding it is the
// caller's business. Each step returns the index of the saying to show.
class TSayingsRotation
{
public:
    TSayingsRotation() { ResetCounters(); }

    // Every saying back to never shown.
    void ResetCounters();

    // A new opening of the window: forgets the history, then ShowNext.
    int FormShow();

    // Steps forward through the history; past its end, draws a new saying.
    int ShowNext();

    // Steps back through the history; -1 at its first entry (nothing to
    // show anew).
    int PrevBtnClick();

    // The saying on screen, -1 before the first opening.
    int current() const { return HistoryPointer < 0 ? -1 : History[HistoryPointer]; }

    const std::vector<int> &showCounters() const { return ShowCounters; }
    const std::vector<int> &history() const { return History; }
    int historyPointer() const { return HistoryPointer; }

private:
    std::vector<int> ShowCounters;
    std::vector<int> History;
    int HistoryPointer = -1;
};
