/*
 * Holds one journal pointer that callers lend; nothing here deletes it.
 */
#include "platform/PlatformJournal.h"

namespace {
PlatformJournal* current = nullptr;
}

void PlatformJournal::install(PlatformJournal* journal) {
    current = journal;
}

PlatformJournal* PlatformJournal::installed() {
    return current;
}
