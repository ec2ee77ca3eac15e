#pragma once
// The analysis's threads wait for their next work asleep rather than
// spinning: between the parallel steps of a count, spinning threads took a
// third of the processor from the count's own thread and from the other
// programs of the machine. The OpenMP runtime reads its wait policy once,
// when it is loaded, so the setting needs a fresh start of the process.
//
// Called first thing in main: when neither the wait policy nor the spin
// count is set in the environment, sets the passive policy and starts the
// same program again with the same arguments. Returns when nothing had to
// change, or when the restart failed (the program then runs on as it is).
void endort_threads_en_attente(char** argv);
