/*
 * Checks the generated lookup of embedded preset resources: data is found by resource name, which
 * differs from the original file name, and an unknown name gives a null pointer and size 0.
 */
#include <PresetData.h>

#include <gtest/gtest.h>

#include <cstring>

TEST (PresetResources, VocabularyComesFirstAndIsFoundByItsResourceName)
{
    ASSERT_GT (PresetData::namedResourceListSize, 1);
    EXPECT_STREQ (PresetData::namedResourceList[0], "VOCABULARY_txt");
    EXPECT_STREQ (PresetData::originalFilenames[0], "VOCABULARY.txt");

    int size = -1;
    const char* data = PresetData::getNamedResource ("VOCABULARY_txt", size);
    ASSERT_NE (data, nullptr);
    EXPECT_EQ (size, 583);
    EXPECT_EQ (data[0], '#');
    // The terminator lies just past the reported size, which is what allows strstr to be used on
    // the data.
    EXPECT_EQ (data[size], '\0');
    EXPECT_NE (std::strstr (data, "\r\n"), nullptr);
}

TEST (PresetResources, UnknownNamesGiveNothing)
{
    for (const char* name : { (const char*) nullptr, "", "VOCABULARY.txt", "art_json", "vocabulary_txt" })
    {
        SCOPED_TRACE (name == nullptr ? "null" : name);
        // Starts at -1 to prove that a failed lookup writes the 0 itself.
        int size = -1;
        EXPECT_EQ (PresetData::getNamedResource (name, size), nullptr);
        EXPECT_EQ (size, 0);
    }

    EXPECT_STREQ (PresetData::getNamedResourceOriginalFilename ("_000waves_presets"), "000-waves.presets");
    EXPECT_EQ (PresetData::getNamedResourceOriginalFilename ("art_json"), nullptr);
}

TEST (PresetResources, EveryListedResourceHasDataAndTheBatchesFollowInFileOrder)
{
    for (int i = 0; i < PresetData::namedResourceListSize; ++i)
    {
        SCOPED_TRACE (PresetData::namedResourceList[i]);
        int size = 0;
        EXPECT_NE (PresetData::getNamedResource (PresetData::namedResourceList[i], size), nullptr);
        EXPECT_GT (size, 0);

        // Entry 0 is the vocabulary and stands outside the order, so the first pair compared is 1
        // and 2.
        if (i > 1)
        {
            EXPECT_LT (std::strcmp (PresetData::originalFilenames[i - 1], PresetData::originalFilenames[i]), 0);
        }
    }
}
