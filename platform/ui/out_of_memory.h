#pragma once

#include <new>

namespace qorven {

// Tells the user in a message box that memory ran out: "Out of memory", the description
// of run-time error 7, under the program's title.
void TellOutOfMemory();

// Runs `work`, a window's handling of an event. Memory that runs out in it
// (std::bad_alloc), which would leave the handler for the event loop and end the
// program, ends the work instead, and the user is told (TellOutOfMemory). Returns
// whether the work ran to its end. What the work leaves half done is as it left it:
// work that keeps its results aside until it has them all changes nothing.
template <class Work>
bool RunTellingOutOfMemory(Work&& work) {
  try {
    work();
    return true;
  } catch (const std::bad_alloc&) {
    TellOutOfMemory();
    return false;
  }
}

}  // namespace qorven
