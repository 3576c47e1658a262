// Copies the other modules' register-block answers from the backplane into
// the point table, so that this module also holds their points.
#pragma once

void SnoopManagerInit();
void SnoopManager();
int SnoopCommandHandler(int command);
