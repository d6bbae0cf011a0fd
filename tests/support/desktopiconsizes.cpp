/*
 * Builds a fresh list for the caller on each call.
 */
#include "desktopiconsizes.h"

QList<int> desktopIconSizes()
{
    return {16, 32, 64, 128};
}
