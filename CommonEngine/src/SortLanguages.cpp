// The collation language table and the expansion lists of its languages.
#include "SortTables.h"

namespace {

// Each of these is a one-character string with its closing 0, so it can serve as either side of a
// rule. The numeric codes keep the source in plain ASCII.
const wchar_t SharpS[] = {0xDF, 0};
const wchar_t LowerAe[] = {0xE6, 0};
const wchar_t UpperAe[] = {0xC6, 0};
const wchar_t LowerOe[] = {0x153, 0};
const wchar_t UpperOe[] = {0x152, 0};
const wchar_t LowerThorn[] = {0xFE, 0};
const wchar_t UpperThorn[] = {0xDE, 0};
const wchar_t LowerAUml[] = {0xE4, 0};
const wchar_t UpperAUml[] = {0xC4, 0};
const wchar_t LowerOUml[] = {0xF6, 0};
const wchar_t UpperOUml[] = {0xD6, 0};
const wchar_t LowerUUml[] = {0xFC, 0};
const wchar_t UpperUUml[] = {0xDC, 0};
// The values from 0xEC00 to 0xEC0B lie in Unicode's private use area, so they cannot clash with an
// assigned character. Each turns a two-character sequence into one symbol that can be ordered as a
// letter of its own. Every group of three runs upper case, capitalized, lower case.
const wchar_t DigraphCH[] = {0xEC00, 0};
const wchar_t DigraphCh[] = {0xEC01, 0};
const wchar_t Digraphch[] = {0xEC02, 0};
const wchar_t DigraphLL[] = {0xEC03, 0};
const wchar_t DigraphLl[] = {0xEC04, 0};
const wchar_t Digraphll[] = {0xEC05, 0};
const wchar_t DigraphDZ[] = {0xEC06, 0};
const wchar_t DigraphDz[] = {0xEC07, 0};
const wchar_t Digraphdz[] = {0xEC08, 0};
const wchar_t DigraphDZh[] = {0xEC09, 0};
const wchar_t DigraphDzh[] = {0xEC0A, 0};
const wchar_t Digraphdzh[] = {0xEC0B, 0};
// Written as arrays because the second character, z with caron (0x17D upper, 0x17E lower), is
// outside ASCII.
const wchar_t FromDZh[] = {'D', 0x17D, 0};
const wchar_t FromDzh[] = {'D', 0x17E, 0};
const wchar_t Fromdzh[] = {'d', 0x17E, 0};

// The end is recognized by the empty From, not by To: an ignorable rule such as the one in X5 has
// an empty To and is still a real rule. A list without this row would be read past its end.
#define END_OF_LIST {L"", L"", 0}

// Sharp s has a single form here, so the same list can serve both the first position and the rest
// of the word.
const CExpansionRule X1[] = {{SharpS, L"ss", EK_Ligature}, END_OF_LIST};
// Lists come in pairs: the one ending in "a" is for the first position, the one ending in "b" for
// everywhere. Capitalized "Ch" appears only in the first, since a capital followed by a small
// letter belongs at the start of a word. There it becomes 0xEC01; X2b leaves it as two letters.
const CExpansionRule X2a[] = {{L"ch", Digraphch, EK_Letter}, {L"Ch", DigraphCh, EK_Letter},
                              {L"CH", DigraphCH, EK_Letter}, END_OF_LIST};
const CExpansionRule X2b[] = {{L"ch", Digraphch, EK_Letter}, {L"CH", DigraphCH, EK_Letter}, END_OF_LIST};
// Both sequences starting with "d" are two characters long and differ in the second, so neither
// can hide the other, whatever their order in the chain.
const CExpansionRule X3a[] = {
    {L"ch", Digraphch, EK_Letter}, {L"Ch", DigraphCh, EK_Letter}, {L"CH", DigraphCH, EK_Letter},
    {L"dz", Digraphdz, EK_Letter}, {L"Dz", DigraphDz, EK_Letter}, {L"DZ", DigraphDZ, EK_Letter},
    {Fromdzh, Digraphdzh, EK_Letter}, {FromDzh, DigraphDzh, EK_Letter}, {FromDZh, DigraphDZh, EK_Letter},
    END_OF_LIST};
// The same letters as X3a without the three capitalized forms; a digraph added to one list needs
// its row in the other.
const CExpansionRule X3b[] = {{L"ch", Digraphch, EK_Letter}, {L"CH", DigraphCH, EK_Letter},
                              {L"dz", Digraphdz, EK_Letter}, {L"DZ", DigraphDZ, EK_Letter},
                              {Fromdzh, Digraphdzh, EK_Letter}, {FromDZh, DigraphDZh, EK_Letter},
                              END_OF_LIST};
// The two lists differ only in the capital ligature: 0xC6 becomes "Ae" at the start of a word but
// "AE" inside it, where the neighbours are expected to be capitals too.
const CExpansionRule X4a[] = {{SharpS, L"ss", EK_Ligature}, {UpperAe, L"Ae", EK_Ligature},
                              {LowerAe, L"ae", EK_Ligature}, END_OF_LIST};
const CExpansionRule X4b[] = {{SharpS, L"ss", EK_Ligature}, {UpperAe, L"AE", EK_Ligature},
                              {LowerAe, L"ae", EK_Ligature}, END_OF_LIST};
// The empty replacement removes the apostrophe, so a word spelled with it and one without it
// prepare to the same letters.
const CExpansionRule X5[] = {{L"'", L"", EK_Ignorable}, END_OF_LIST};
// Ligatures are spread into the letters they stand for, so 0x153 is matched as "oe". The capital
// forms follow the first-position pattern, "Oe" here and "OE" in X6b.
const CExpansionRule X6a[] = {{SharpS, L"ss", EK_Ligature},    {LowerAe, L"ae", EK_Ligature},
                              {LowerOe, L"oe", EK_Ligature},   {LowerThorn, L"th", EK_Ligature},
                              {UpperAe, L"Ae", EK_Ligature},   {UpperOe, L"Oe", EK_Ligature},
                              {UpperThorn, L"Th", EK_Ligature}, END_OF_LIST};
const CExpansionRule X6b[] = {{SharpS, L"ss", EK_Ligature},    {LowerAe, L"ae", EK_Ligature},
                              {LowerOe, L"oe", EK_Ligature},   {LowerThorn, L"th", EK_Ligature},
                              {UpperAe, L"AE", EK_Ligature},   {UpperOe, L"OE", EK_Ligature},
                              {UpperThorn, L"TH", EK_Ligature}, END_OF_LIST};
// The vowel rules run the other way from the Western lists: two letters contract into one umlaut.
// "fuer" becomes "f", 0xFC, "r", the same text as the spelling with the umlaut, while sharp s and
// thorn still expand.
const CExpansionRule X7a[] = {{SharpS, L"ss", EK_Ligature},    {L"ae", LowerAUml, EK_Ligature},
                              {L"oe", LowerOUml, EK_Ligature}, {L"ue", LowerUUml, EK_Ligature},
                              {LowerThorn, L"th", EK_Ligature}, {L"Ae", UpperAUml, EK_Ligature},
                              {L"Oe", UpperOUml, EK_Ligature}, {L"Ue", UpperUUml, EK_Ligature},
                              {UpperThorn, L"Th", EK_Ligature}, END_OF_LIST};
const CExpansionRule X7b[] = {{SharpS, L"ss", EK_Ligature},    {L"ae", LowerAUml, EK_Ligature},
                              {L"oe", LowerOUml, EK_Ligature}, {L"ue", LowerUUml, EK_Ligature},
                              {LowerThorn, L"th", EK_Ligature}, {L"AE", UpperAUml, EK_Ligature},
                              {L"OE", UpperOUml, EK_Ligature}, {L"UE", UpperUUml, EK_Ligature},
                              {UpperThorn, L"Th", EK_Ligature}, END_OF_LIST};
// There is no rule for 0xE6 or 0xC6, so these stay single characters and can take their own place
// in the alphabet. Adding the Western rows would merge them with "ae".
const CExpansionRule X8a[] = {{SharpS, L"ss", EK_Ligature},    {LowerOe, L"oe", EK_Ligature},
                              {LowerThorn, L"th", EK_Ligature}, {UpperOe, L"Oe", EK_Ligature},
                              {UpperThorn, L"Th", EK_Ligature}, END_OF_LIST};
const CExpansionRule X8b[] = {{SharpS, L"ss", EK_Ligature},    {LowerOe, L"oe", EK_Ligature},
                              {LowerThorn, L"th", EK_Ligature}, {UpperOe, L"OE", EK_Ligature},
                              {UpperThorn, L"TH", EK_Ligature}, END_OF_LIST};
// "ch" and "ll" each become one letter: "llama" turns into 0xEC05 followed by "ama".
// SpanishTraditionalSort alone uses this pair of lists, and the modern sort keeps the same table
// without them.
const CExpansionRule X9a[] = {{L"ch", Digraphch, EK_Letter}, {L"ll", Digraphll, EK_Letter},
                              {L"Ch", DigraphCh, EK_Letter}, {L"Ll", DigraphLl, EK_Letter},
                              {L"CH", DigraphCH, EK_Letter}, {L"LL", DigraphLL, EK_Letter}, END_OF_LIST};
const CExpansionRule X9b[] = {{L"ch", Digraphch, EK_Letter}, {L"ll", Digraphll, EK_Letter},
                              {L"CH", DigraphCH, EK_Letter}, {L"LL", DigraphLL, EK_Letter}, END_OF_LIST};
// A shorter Western set: sharp s and thorn have no rule and stay as they are.
const CExpansionRule X10a[] = {{LowerAe, L"ae", EK_Ligature}, {LowerOe, L"oe", EK_Ligature},
                               {UpperAe, L"Ae", EK_Ligature}, {UpperOe, L"Oe", EK_Ligature}, END_OF_LIST};
const CExpansionRule X10b[] = {{LowerAe, L"ae", EK_Ligature}, {LowerOe, L"oe", EK_Ligature},
                               {UpperAe, L"AE", EK_Ligature}, {UpperOe, L"OE", EK_Ligature}, END_OF_LIST};

// Fills two fields of a row, the table pointer and its symbol count. The argument must be a real
// array whose size is known here; with a pointer, sizeof would yield a wrong count.
#define TABLE(t) t, sizeof(t) / sizeof(t[0])
// The five slots follow the Expansions field, and a null slot means no list. Position decides
// where a list applies, so a first-position list placed in an even slot would act throughout the
// word.
#define NONE {0, 0, 0, 0, 0}
// Slots three and four stay free for digraph letters; Czech, Slovak and SpanishTraditionalSort
// fill them in their own rows.
#define WESTERN {X6a, X6b, 0, 0, 0}
#define GERMAN {X7a, X7b, 0, 0, 0}
#define NORDIC {X8a, X8b, 0, 0, 0}
#define CENTRAL {X1, X1, 0, 0, 0}
// The rule sits in the fifth slot because an apostrophe is to be ignored at any position.
#define APOSTROPHE {0, 0, 0, 0, X5}

}  // namespace

// Grouped by code page; every lookup keys on the old id or the name.
const CSortLanguage SortLanguages[39] = {
    {18, "Czech", 1250, TABLE(SortTableS1), 0, {X1, X1, X2a, X2b, 0}},
    {19, "Hungarian", 1250, TABLE(SortTableS2), 0, CENTRAL},
    {20, "Polish", 1250, TABLE(SortTableS3), 0, CENTRAL},
    {33, "Romanian", 1250, TABLE(SortTableS4), 0, CENTRAL},
    {34, "Slovak", 1250, TABLE(SortTableS5), 0, {X1, X1, X3a, X3b, 0}},
    {35, "Slovenian", 1250, TABLE(SortTableS6), 0, CENTRAL},
    {31, "Latvian", 1257, TABLE(SortTableS7), 0, {X4a, X4b, 0, 0, 0}},
    {32, "Lithuanian", 1257, TABLE(SortTableS8), 0, {X4a, X4b, 0, 0, 0}},
    {37, "Greek", 1253, TABLE(SortTableS9), SLF_LangInfoCase, NONE},
    {21, "Belarusian", 1251, TABLE(SortTableS10), 0, APOSTROPHE},
    {22, "Bulgarian", 1251, TABLE(SortTableS11), 0, NONE},
    {2, "Russian", 1251, TABLE(SortTableS11), 0, NONE},
    {23, "SerbianCyrillic", 1251, TABLE(SortTableS11), 0, NONE},
    {38, "Tatar", 1251, TABLE(SortTableS12), 0, NONE},
    {39, "Kazakh", 1251, TABLE(SortTableS13), 0, NONE},
    {24, "Ukrainian", 1251, TABLE(SortTableS14), 0, APOSTROPHE},
    {1, "English", 1252, TABLE(SortTableS15), 0, WESTERN},
    {15, "Afrikaans", 1252, TABLE(SortTableS15), 0, WESTERN},
    {9, "Basque", 1252, TABLE(SortTableS15), 0, WESTERN},
    {10, "Dutch", 1252, TABLE(SortTableS15), 0, WESTERN},
    {4, "French", 1252, TABLE(SortTableS15), SLF_BackwardAccents, WESTERN},
    {3, "German", 1252, TABLE(SortTableS15), 0, GERMAN},
    {26, "GermanNewSpelling", 1252, TABLE(SortTableS15), 0, GERMAN},
    {16, "Indonesian", 1252, TABLE(SortTableS15), 0, WESTERN},
    {5, "Italian", 1252, TABLE(SortTableS15), 0, WESTERN},
    {8, "PortugueseStandard", 1252, TABLE(SortTableS15), 0, WESTERN},
    {17, "Swahili", 1252, TABLE(SortTableS15), 0, WESTERN},
    {11, "Finnish", 1252, TABLE(SortTableS16), 0, WESTERN},
    {12, "Swedish", 1252, TABLE(SortTableS16), 0, WESTERN},
    {13, "Danish", 1252, TABLE(SortTableS17), 0, NORDIC},
    {14, "NorwegianBokmal", 1252, TABLE(SortTableS17), 0, NORDIC},
    {25, "NorwegianNynorsk", 1252, TABLE(SortTableS17), 0, NORDIC},
    {36, "Icelandic", 1252, TABLE(SortTableS18), 0, NONE},
    {6, "SpanishModernSort", 1252, TABLE(SortTableS19), 0, WESTERN},
    {7, "SpanishTraditionalSort", 1252, TABLE(SortTableS19), 0, {X6a, X6b, X9a, X9b, 0}},
    {27, "Turkish", 1254, TABLE(SortTableS20), 0, {X10a, X10b, 0, 0, 0}},
    {28, "ChinesePRC", 936, TABLE(SortTableS21), 0, NONE},
    {29, "Chinese", 950, TABLE(SortTableS21), 0, NONE},
    {30, "Latin", 1252, TABLE(SortTableS15), 0, WESTERN},
};
