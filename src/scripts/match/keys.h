#pragma once
// The stored keys, scenes and tags now live with the other match facts.
#include "scripts/match/match_facts.h"
