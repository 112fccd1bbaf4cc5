// Records a game from the game's state as it is played, for the headless games and the window
// alike: each move before and after the move driver has scripted it, and the game's end.
#pragma once

#include "game/GameState.h"
#include "records/GameRecord.h"

#include <string>

// The move about to be made with steps: who moves from where, what is offered, what is chosen.
TMoveRecord MoveBefore(const TGameState& state, uint8_t steps);
// The rest of the move once the move driver has decided it (outcome) and scripted it: where the
// piece landed and came to rest, the diversion, the script and both scores.
void MoveAfter(const TGameState& state, const TMoveOutcome& outcome, TMoveRecord& move);

// The end of game: the result, the bonus, both totals and what each player gained since before.
void GameAtEnd(const TGameState& state, const std::string& status, const uint32_t before[2],
               TGameRecord& game);

// Names of the script steps as the game record writes them.
std::string StepName(const TStep& step);
