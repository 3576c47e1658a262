// How the main loop waits between passes. Instead of sleeping a fixed time
// per pass it blocks until something may have work for a manager: a
// backplane frame, a worker's result, a timer period, a state or LED that
// changed. Anything that makes such work calls MainLoopWake; a wake that
// comes while a pass runs makes the next wait return at once, so none is
// lost.
#pragma once

// Callable from any thread and from a signal handler.
void MainLoopWake();
// Returns at once when woken since the last call; otherwise waits for the
// next wake, and never longer than one 10 ms timer period.
void MainLoopWait();
