#pragma once

#include <juce_core/juce_core.h>

// The favourites file: "favourites.txt" beside the user preset folder, one entry a line
// ("U " and an own or pack preset's key, "F " and a factory preset's name), UTF-8
// without a signature, every line ended by CR LF. It is read leniently: any line ending,
// blanks round an entry, empty and repeated lines dropped.
//
// Every change reads the file, changes it and writes it back while holding a lock on a
// file beside it, so that two instances starring at once never lose each other's
// stars; every write goes through the checked writer and its failure is reported.

juce::File favouritesFile();

// The entries of the file (none when it is missing or unreadable).
juce::StringArray readFavourites();

// The list's entries replace the file's; false when the folder or the file cannot be
// written (the old file then stays as it was).
bool writeFavourites (const juce::StringArray& list);

// The outcome of a change: whether it was written, and for a toggle whether the entry is
// now in the list. list holds the file's entries after the change (before it, when the
// write failed).
struct FavouritesChange
{
    bool written = false;
    bool added = false;
};

FavouritesChange toggleFavouriteEntry (juce::StringArray& list, bool isOwn, const juce::String& key);
FavouritesChange removeFavouriteEntry (juce::StringArray& list, bool isOwn, const juce::String& key);
// Changes the first entry of oldKey in place; nothing is written when there is none.
FavouritesChange renameFavouriteEntry (juce::StringArray& list, bool isOwn, const juce::String& oldKey,
                                       const juce::String& newKey);
