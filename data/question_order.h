// The shuffled question order (TORVANEL.QUE) and the position reached in it
// (TORVANEL.CFG).
#pragma once

void ReadStoredPosition();
void PrepareQuestionOrder();
void StorePosition();
