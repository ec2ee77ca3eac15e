#pragma once
// While the application lives, a lock held past its bound by another
// process is told to the user, who waits on or ends the program.

void installe_attente_verrous();
void retire_attente_verrous();
