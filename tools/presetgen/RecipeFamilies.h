#pragma once

#include "Recipes.h"

#include <vector>

// Each category's families, one list per file of recipes.
const std::vector<Family>& bassFamilies();       // RecipesBass.cpp
const std::vector<Family>& leadFamilies();       // RecipesLeads.cpp
const std::vector<Family>& keyFamilies();        // RecipesKeys.cpp
const std::vector<Family>& pluckFamilies();      // RecipesPlucks.cpp
const std::vector<Family>& sequenceFamilies();   // RecipesSequences.cpp
const std::vector<Family>& arpFamilies();        // RecipesSequences.cpp
const std::vector<Family>& padFamilies();        // RecipesPads.cpp
const std::vector<Family>& textureFamilies();    // RecipesTextures.cpp
const std::vector<Family>& fxFamilies();         // RecipesFx.cpp
const std::vector<Family>& percussionFamilies(); // RecipesPercussion.cpp
const std::vector<Family>& bellFamilies();       // RecipesBells.cpp
const std::vector<Family>& madFamilies();        // RecipesFx.cpp
