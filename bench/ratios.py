#!/usr/bin/env python3
"""The table of ratios of scripts/bench.sh.

Reads the JSON reports of the benchmark programs (one file each, written
with --benchmark_out_format=json and repeated runs) from the folder given
and prints one Markdown table: for each pair of our work and its anchor the
median of our times divided by the median of the anchor's times, both taken
from the same run. Lower is better; 1.00 means as fast as the anchor.
"""
import json
import os
import sys

# (work, our benchmark, anchor benchmark, anchor's name, time); "real" where
# the anchor is an outside program (its time is not this process's), "cpu"
# for the rest (per thread; steadier on a shared machine, and the kernel's
# time on the process's behalf counts too); "peak" compares the programs'
# peak_kB counters (the largest resident size) instead of a time.
ROWS = [
    ("string allocator, 64 allocations and frees, 1 thread", "BM_StringAllocator/real_time/threads:1",
     "BM_Malloc/real_time/threads:1", "glibc malloc", "cpu"),
    ("string allocator, 8 threads", "BM_StringAllocator/real_time/threads:8",
     "BM_Malloc/real_time/threads:8", "glibc malloc", "cpu"),
    ("private heap, 1 thread", "BM_PrivateHeap/real_time/threads:1", "BM_Malloc/real_time/threads:1",
     "glibc malloc", "cpu"),
    ("private heap, 8 threads", "BM_PrivateHeap/real_time/threads:8", "BM_Malloc/real_time/threads:8",
     "glibc malloc", "cpu"),
    ("WideCharToMultiByte to UTF-8, 1 MB", "encodeWin32/utf8Cyrillic", "encodeIconvUtf8", "iconv", "cpu"),
    ("MultiByteToWideChar from UTF-8, 1 MB", "decodeWin32/utf8Cyrillic", "decodeIconvUtf8", "iconv", "cpu"),
    ("MultiByteToWideChar cp1251", "decodeWin32/cp1251", "decodeIconv/cp1251", "iconv", "cpu"),
    ("WideCharToMultiByte cp1251", "encodeWin32/cp1251", "encodeIconv/cp1251", "iconv", "cpu"),
    ("MultiByteToWideChar cp932", "decodeWin32/cp932", "decodeIconv/cp932", "iconv", "cpu"),
    ("WideCharToMultiByte cp932", "encodeWin32/cp932", "encodeIconv/cp932", "iconv", "cpu"),
    ("CUnicodeString append x 10,000", "BM_AppendGrowth_CUnicodeString/10000",
     "BM_AppendGrowth_StdU32string/10000", "std::u32string", "cpu"),
    ("Format with three arguments", "BM_Format3_CUnicodeString", "BM_Format3_StdSwprintf", "swprintf", "cpu"),
    ("CUnicodeString copy (a count)", "BM_Copy_CUnicodeString", "BM_Copy_SharedPtrWstring",
     "std::shared_ptr copy, second thread started", "cpu"),
    ("CUnicodeString copy of the characters", "BM_DeepCopy_CUnicodeString", "BM_Copy_StdWstring",
     "std::wstring copy", "cpu"),
    ("four-level compare, English", "BM_EngineCompare/0", "BM_IcuCompare/0", "ICU ucol_strcoll", "cpu"),
    ("four-level compare, German", "BM_EngineCompare/1", "BM_IcuCompare/1", "ICU ucol_strcoll", "cpu"),
    ("four-level compare, Czech", "BM_EngineCompare/2", "BM_IcuCompare/2", "ICU ucol_strcoll", "cpu"),
    ("four-level compare, Spanish", "BM_EngineCompare/3", "BM_IcuCompare/3", "ICU ucol_strcoll", "cpu"),
    ("sort of 100k words, English", "BM_EngineSort100k/0", "BM_IcuSort100k/0", "ICU", "cpu"),
    ("sort of 100k words, German", "BM_EngineSort100k/1", "BM_IcuSort100k/1", "ICU", "cpu"),
    ("sort of 100k words, Czech", "BM_EngineSort100k/2", "BM_IcuSort100k/2", "ICU", "cpu"),
    ("sort of 100k words, Spanish", "BM_EngineSort100k/3", "BM_IcuSort100k/3", "ICU", "cpu"),
    ("libTavimoEngineDyn load to ready", "BM_EngineLibraryLoad/iterations:20",
     "BM_IcuLoadAndFirstConverter/iterations:20", "ICU load + first converter", "cpu"),
    ("CArchive records on disk", "BM_ArchiveDiskFile", "BM_StdioSameRecords", "stdio", "cpu"),
    ("CopyFileW 200 MB", "BM_CopyFileW/iterations:3", "BM_CpCommand/iterations:3", "cp", "real"),
    ("camera preview frame (convert + rotate)", "BM_PreviewFrame", "BM_LibyuvFrame", "libyuv", "cpu"),
    ("back-screen sharpening, 360 x 640", "BM_SharpenBitmap", "BM_PlainKernel3x3", "plain 3 x 3 kernel loop",
     "cpu"),
    ("settings parse, 100 KB", "BM_ParseSettings/100", "BM_LibXml2ReadMemory/100", "libxml2 xmlReadMemory",
     "cpu"),
    ("best match, 100k headings, cold (goal 1.5)", "BM_BestMatchColdCache/100000", "BM_PageRead/100000",
     "one 512-byte pread + binary search of the page (the limit)", "cpu"),
    ("best match, 100k headings, cold (goal 1.0)", "BM_BestMatchColdCache/100000", "BM_SqliteAtOrAfter/100000",
     "SQLite WITHOUT ROWID, w >= ? LIMIT 1", "cpu"),
    ("best match, 100k headings, cold", "BM_BestMatchColdCache/100000", "BM_LowerBound/100000",
     "std::lower_bound (a floor)", "cpu"),
    ("best match, 100k headings, nearby words (typing), warm", "BM_BestMatchWarmCache/100000",
     "BM_LowerBoundNearby/100000", "std::lower_bound, same words (a floor)", "cpu"),
    ("article text, 100k headings (goal 1.0)", "BM_ArticleText/100000", "BM_SqliteArticle/100000",
     "SQLite SELECT a WHERE w = ?", "cpu"),
    ("article text, 100k headings", "BM_ArticleText/100000", "BM_LowerBoundArticle/100000",
     "std::lower_bound + mmap (a floor)", "cpu"),
    ("article HTML page, 1 MB of mixed tags, nested and repeated", "BM_MixedArticleHtml/1048576",
     "BM_CmarkMixedMarkdown/1048576", "cmark, 1 MB of Markdown", "cpu"),
    ("card data, full, 1 KB of markup (goal 1)", "BM_CardDataFull/1024", "BM_CmarkMarkdownToHtml/1024",
     "cmark, the same amount of Markdown", "cpu"),
    ("card data, full, 32 KB of markup (goal 1)", "BM_CardDataFull/32768", "BM_CmarkMarkdownToHtml/32768",
     "cmark, the same amount of Markdown", "cpu"),
    ("card data, full, 1 MB of markup (goal 1)", "BM_CardDataFull/1048576", "BM_CmarkMarkdownToHtml/1048576",
     "cmark, the same amount of Markdown", "cpu"),
    ("card data, brief, 1 KB of markup (goal 1)", "BM_CardDataBrief/1024", "BM_CmarkMarkdownToHtml/1024",
     "cmark, the same amount of Markdown", "cpu"),
    ("card data, brief, 32 KB of markup (goal 1)", "BM_CardDataBrief/32768", "BM_CmarkMarkdownToHtml/32768",
     "cmark, the same amount of Markdown", "cpu"),
    ("card data, brief, 1 MB of markup (goal 1)", "BM_CardDataBrief/1048576", "BM_CmarkMarkdownToHtml/1048576",
     "cmark, the same amount of Markdown", "cpu"),
    ("article HTML page, 1 KB of markup (goal 1)", "BM_ArticleHtml/1024", "BM_CmarkMarkdownToHtml/1024",
     "cmark, the same amount of Markdown", "cpu"),
    ("article HTML page, 32 KB of markup (goal 1)", "BM_ArticleHtml/32768", "BM_CmarkMarkdownToHtml/32768",
     "cmark, the same amount of Markdown", "cpu"),
    ("article HTML page, 1 MB of markup (goal 1)", "BM_ArticleHtml/1048576", "BM_CmarkMarkdownToHtml/1048576",
     "cmark, the same amount of Markdown", "cpu"),
    ("TranslateEditLine, 1 result, 4 x 100k headings", "BM_TranslateEditLine/1", "BM_Sdcv/real_time",
     "sdcv -n, same entries", "real"),
    ("TranslateEditLine, 200 results, 4 x 100k headings", "BM_TranslateEditLine/200", "BM_Sdcv/real_time",
     "sdcv -n, same entries", "real"),
    ("one card: the HTML page of a word of 4 x 100k headings (goal 3)", "BM_CardHtml", "BM_CardLimit",
     "the limit: the 4 sorted indexes searched, one pread, a one-pass DSL-to-HTML mapper", "cpu"),
    ("one keystroke: TranslateEditLine, 1 result, 4 x 100k headings (goal 3)", "BM_TranslateEditLine/1",
     "BM_KeystrokeLimit", "the limit: indexes sorted in memory, 30 names merged, 4 articles read", "cpu"),
    ("dictionary state machine, wamerican's words letter by letter (goal 1.5)", "BM_MachineWords", "BM_TrieStepWalk",
     "a trie of the same words in memory, one step a letter", "cpu"),
    ("state machine, words of wamerican letter by letter", "BM_MachineWords", "BM_SetPrefixWalk",
     "std::set prefix checks (a weaker walk)", "cpu"),
    ("morphological dictionary, exact search, wamerican (goal 1)", "BM_DictionaryFindWord/threads:1",
     "BM_MarisaLookup/threads:1", "marisa-trie lookup, same words", "cpu"),
    ("morphological dictionary, exact search, 8 threads (goal 1)", "BM_DictionaryFindWord/threads:8",
     "BM_MarisaLookup/threads:8", "marisa-trie lookup, same words", "cpu"),
    ("morphological dictionary, prefix search (goal 1)", "BM_DictionaryFindPrefixes", "BM_MarisaCommonPrefix",
     "marisa-trie common-prefix search, same words", "cpu"),
    ("morphological dictionary, build of wamerican's words (goal 1)", "BM_DictionaryBuild", "BM_MarisaBuild",
     "marisa-trie build, same sorted words", "cpu"),
    ("trigrams of wamerican's words", "BM_Trigrams", "BM_WordTrigramSet", "hash set of the words' trigrams",
     "cpu"),
    ("lemmatisation, forms of en_US's affixes, model from en_US (goal 0.5)", "BM_ConvertedLemmatize/0",
     "BM_ConvertedHunspellStem/0", "hunspell stem", "cpu"),
    ("lemmatisation, forms of de_DE's affixes, model from de_DE (goal 0.5)", "BM_ConvertedLemmatize/1",
     "BM_ConvertedHunspellStem/1", "hunspell stem", "cpu"),
    ("lemmatisation, forms of ru_RU's affixes, model from ru_RU (goal 0.5)", "BM_ConvertedLemmatize/2",
     "BM_ConvertedHunspellStem/2", "hunspell stem", "cpu"),
    ("model from en_US loaded, first word", "BM_ConvertedModelLoad/0", "BM_HunspellLoad/0", "hunspell en_US load",
     "cpu"),
    ("model from ru_RU loaded, first word", "BM_ConvertedModelLoad/2", "BM_HunspellLoad/2", "hunspell ru_RU load",
     "cpu"),
    ("model compiled from en_US (converter + minimorph)", "BM_ConvertedModelCompile/iterations:3/real_time",
     "BM_HunspellLoad/0", "hunspell en_US load", "real"),
    ("compounds of ngerman, two nouns each", "BM_Compound_Ours", "BM_Compound_Hunspell", "hunspell de_DE spell",
     "cpu"),
    ("compounds of de_DE on the model converted from it", "BM_CompoundConverted", "BM_CompoundConvertedHunspell",
     "hunspell de_DE spell", "cpu"),
    ("user words: wamerican's stems sorted through the collector and read", "BM_EnumerateStems/real_time",
     "BM_SortCommand/real_time", "LC_ALL=C sort, same words", "real"),
    ("user words: wamerican's words exported as a word list", "BM_ExportWordList/real_time",
     "BM_SortCommand/real_time", "LC_ALL=C sort, same words", "real"),
    ("user words: 200,000 words compiled into a dictionary", "BM_CompileWords/200000/real_time",
     "BM_SortManyCommand/real_time", "LC_ALL=C sort, same words", "real"),
    ("user words: 200,000 words added to the extension dictionary", "BM_AddWords/200000/real_time",
     "BM_SortManyCommand/real_time", "LC_ALL=C sort, same words", "real"),
    ("user words: 200,000 words exported as a word list", "BM_ExportManyWords/real_time",
     "BM_SortManyCommand/real_time", "LC_ALL=C sort, same words", "real"),
    ("multi-word suggestions, two glued words of en_US.dic", "BM_SuggestExp/0", "BM_HunspellSuggest/0",
     "hunspell suggest", "cpu"),
    ("multi-word suggestions, glued words up to 62 characters", "BM_SuggestExp/1", "BM_HunspellSuggest/1",
     "hunspell suggest", "cpu"),
    ("spelling suggestions, one-edit misspellings of wamerican words", "BM_SuggestEngine/Synthetic/iterations:1/repeats:1",
     "BM_SuggestHunspell/Synthetic/iterations:1/repeats:1", "hunspell en_US suggest", "cpu"),
    ("spelling suggestions, one-edit misspellings of wamerican words", "BM_SuggestEngine/Synthetic/iterations:1/repeats:1",
     "BM_SuggestAspell/Synthetic/iterations:1/repeats:1", "aspell en_US suggest (normal)", "cpu"),
    ("spelling suggestions, real misspellings (codespell)", "BM_SuggestEngine/Real/iterations:1/repeats:1",
     "BM_SuggestHunspell/Real/iterations:1/repeats:1", "hunspell en_US suggest", "cpu"),
    ("spelling suggestions, real misspellings (codespell)", "BM_SuggestEngine/Real/iterations:1/repeats:1",
     "BM_SuggestAspell/Real/iterations:1/repeats:1", "aspell en_US suggest (normal)", "cpu"),
    ("test-data writer, FreeDict eng-deu (464k entries) with the sort and copy helpers (goal 5)",
     "BM_WriterFreeDict/iterations:1/real_time", "BM_TabfileFreeDict/iterations:1/real_time",
     "StarDict tabfile, same entries", "real"),
    ("test-data writer, FreeDict eng-deu, peak size (goal: under 300 MB)",
     "BM_WriterFreeDict/iterations:1/real_time", "BM_TabfileFreeDict/iterations:1/real_time",
     "StarDict tabfile, same entries", "peak"),
    ("1,000 lookups in FreeDict eng-deu (464k headings), one process, peak size",
     "BM_LookupPeak/iterations:1/real_time", "BM_SdcvPeak/iterations:1/real_time",
     "sdcv -n, same words in tabfile's dictionary", "peak"),
    ("spelling suggestions on the model converted from en_US, one-edit misspellings",
     "BM_SuggestConverted/Synthetic/iterations:1/repeats:1", "BM_SuggestAspell/Synthetic/iterations:1/repeats:1",
     "aspell en_US suggest (normal)", "cpu"),
    ("spelling suggestions on the model converted from en_US, real misspellings (codespell)",
     "BM_SuggestConverted/Real/iterations:1/repeats:1", "BM_SuggestAspell/Real/iterations:1/repeats:1",
     "aspell en_US suggest (normal)", "cpu"),
    ("spelling suggestions on the model converted from en_US, real misspellings (codespell)",
     "BM_SuggestConverted/Real/iterations:1/repeats:1", "BM_SuggestHunspell/Real/iterations:1/repeats:1",
     "hunspell en_US suggest", "cpu"),
]


UNITS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def medians(folder):
    found = {}
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".json"):
            continue
        try:
            with open(os.path.join(folder, name)) as f:
                report = json.load(f)
        except (OSError, ValueError):
            continue
        for b in report.get("benchmarks", []):
            if b.get("error_occurred"):
                continue
            run = b.get("run_name", b["name"])
            if b.get("run_type") == "aggregate":
                if b.get("aggregate_name") != "median":
                    continue
            elif run in found:
                continue  # a single run only counts when no median exists
            scale = UNITS.get(b.get("time_unit", "ns"), 1.0)
            found[run] = {"real": b["real_time"] * scale, "cpu": b["cpu_time"] * scale,
                          "peak": b.get("peak_kB", 0)}
    return found


def main():
    folder = sys.argv[1]
    m = medians(folder)
    print("| work | anchor | time | ratio (ours / anchor) |")
    print("|---|---|---|---|")
    for work, ours, anchor, anchor_name, kind in ROWS:
        a, b = m.get(ours), m.get(anchor)
        if not a or not b or b[kind] <= 0:
            ratio = "n/a (not measured)"
        else:
            ratio = "%.2f" % (a[kind] / b[kind])
        print("| %s | %s | %s | %s |" % (work, anchor_name, kind, ratio))


if __name__ == "__main__":
    main()
