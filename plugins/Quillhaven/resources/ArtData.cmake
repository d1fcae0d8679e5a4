# The face's art and layout documents, compiled in as the `ArtData` resource group: the
# face's own pictures and "art.json" in file-name order, then the toolkit's shared files.
# The pictures are drawn by tools/artgen (target `regenerate-art`) and committed.
file(GLOB QUILLHAVEN_FACE_ART CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_LIST_DIR}/art/*.png"
    "${CMAKE_CURRENT_LIST_DIR}/art/*.json")
list(SORT QUILLHAVEN_FACE_ART)
set(QUILLHAVEN_TOOLKIT_ART
    "${PROJECT_SOURCE_DIR}/qk/resources/charset.json"
    "${PROJECT_SOURCE_DIR}/qk/resources/common.json"
    "${PROJECT_SOURCE_DIR}/qk/resources/logo@1x.png"
    "${PROJECT_SOURCE_DIR}/qk/resources/logo@2x.png"
    "${PROJECT_SOURCE_DIR}/qk/resources/logo@3x.png")
set(QUILLHAVEN_ART_FILES ${QUILLHAVEN_FACE_ART} ${QUILLHAVEN_TOOLKIT_ART})

juce_add_binary_data(ArtData
    NAMESPACE ArtData
    HEADER_NAME ArtData.h
    SOURCES ${QUILLHAVEN_ART_FILES})

# JUCE's rule only watches its list of names; a redrawn picture must rebuild the group too.
add_custom_command(OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_ArtData/JuceLibraryCode/BinaryData1.cpp"
    APPEND DEPENDS ${QUILLHAVEN_ART_FILES})
set_target_properties(ArtData PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(Quillhaven PRIVATE ArtData)
