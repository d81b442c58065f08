#pragma once
// Long work (recognising a scanned document) done off the user-interface thread: the caller waits in
// an event loop of its own, so the windows keep painting and the messages of other processes keep
// arriving (they are queued by the intake's state) while the work runs.
#include <functional>

// Runs `trabajo` on a thread of its own and returns once it is done; an exception it throws is
// thrown again here. `trabajo` must not touch a widget.
void EjecutaSinBloquear(const std::function<void()>& trabajo);
