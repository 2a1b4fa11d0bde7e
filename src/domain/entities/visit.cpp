/*
 * Derives a visit's next state as a copy, leaving the original untouched.
 */
#include "domain/entities/visit.h"

Visit Visit::withStage(VisitStage newStage) const {
    Visit moved = *this;
    moved.stage = newStage;
    moved.version = version + 1;
    return moved;
}
