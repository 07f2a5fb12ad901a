/*
 * Answers lookups over several sorted dictionaries as if they were one list, by merging their
 * headings on demand. Construction opens the group and notes the lowest and highest heading; each
 * later request takes the opened dictionaries from the group again. Next and previous names, and
 * through them the best match, all rest on one merge that keeps a cursor per dictionary and
 * repeatedly takes the nearest heading. That merge is right only while the comparison here agrees
 * with the order of the dictionaries' own indexes. The best match and the heading test share a
 * cache of one query.
 */
#include "DictionariesGroupWordList.h"

#include <cwchar>

#include "Assert.h"
#include "DictionariesGroup.h"
#include "DictionariesOpeningController.h"
#include "StringsCompare.h"

namespace TavimoNamespace {

namespace {

// The one heading a dictionary gives after (or before) word, or "".
Zent::CUnicodeString firstOf(CDictionary& dictionary, const Zent::CUnicodeString& word, bool forward) {
  Zent::CArray<Zent::CUnicodeString> one;
  if (forward)
    dictionary.GetNextBlock(word, 1, one);
  else
    dictionary.GetPrevBlock(word, 1, one);
  ZENT_ASSERT(one.GetSize() <= 1);
  return one.GetSize() == 1 ? one[0] : Zent::CUnicodeString();
}

// Runs in the constructor's initialiser list, so the group and its headings language are checked
// before the comparer is built from them. This also needs m_pair to stay declared ahead of
// m_compare, as members are initialised in declaration order.
CLanguagePair pairOf(CDictionariesGroup* group) {
  ZENT_ASSERT(group != 0);
  const CLanguagePair pair = group->LanguagePair();
  ZENT_ASSERT(pair.HeadingsLanguage != 0);
  return pair;
}

}  // namespace

CDictionariesGroupWordList::CDictionariesGroupWordList(CDictionariesGroup* group)
    : m_group(group), m_pair(pairOf(group)), m_compare(m_pair.HeadingsLanguage) {
  // Must come before the dictionaries are listed: they are taken from the group's opened array,
  // which a closed group has yet to fill.
  CDictionariesOpeningController open(group, true);
  Zent::CArray<CDictionary*> dictionaries;
  openedDictionaries(dictionaries);
  for (int i = 0; i < dictionaries.GetSize(); ++i) {
    const CDictionary& d = *dictionaries[i];
    // A dictionary without headings has no bounds to give. If all are like this, m_first stays
    // empty, which GetBestMatch reads as an empty list.
    if (d.GetHeadingCount() <= 0) continue;
    if (m_first.IsEmpty() || compare(m_first, d.GetFirstHeading()) > 0) m_first = d.GetFirstHeading();
    if (m_last.IsEmpty() || compare(m_last, d.GetLastHeading()) < 0) m_last = d.GetLastHeading();
  }
}

int CDictionariesGroupWordList::compare(const Zent::CUnicodeString& a, const Zent::CUnicodeString& b) const {
  // Dictionaries of one pair share many headings: the same text met in two
  // of them is equal before any level is weighed.
  if (a.GetLength() == b.GetLength() && wmemcmp(a.GetText(), b.GetText(), a.GetLength()) == 0) return 0;
  return m_compare.Compare(a, b);
}

int CDictionariesGroupWordList::commonPrefix(const Zent::CUnicodeString& a, const Zent::CUnicodeString& b) const {
  return GetCommonPrefixLengthNoCaseNoAccents(a, b, m_pair.HeadingsLanguage);
}

// Hands out plain pointers that the group's counted pointers keep alive, so the array is meant for
// a single request and must not be stored.
void CDictionariesGroupWordList::openedDictionaries(Zent::CArray<CDictionary*>& dictionaries) const {
  dictionaries.RemoveAll();
  const Zent::CArray<Zent::CPtr<CShellDictionary> >& opened = m_group->GetOpenedDictionaries();
  for (int i = 0; i < opened.GetSize(); ++i) dictionaries.Add(opened[i]->Dictionary());
}

int CDictionariesGroupWordList::GetNextBlock(const Zent::CUnicodeString& word, int count,
                                             Zent::CArray<Zent::CUnicodeString>& out) const {
  return mergeBlock(word, count, out, true);
}

int CDictionariesGroupWordList::GetPrevBlock(const Zent::CUnicodeString& word, int count,
                                             Zent::CArray<Zent::CUnicodeString>& out) const {
  return mergeBlock(word, count, out, false);
}

// Takes the nearest heading among the cursors until count is reached or all run out. With "cat",
// "dog" in one dictionary and "cat", "eel" in another, three headings after "bat" are "cat",
// "dog", "eel": the second "cat" is taken from its cursor but not added.
int CDictionariesGroupWordList::mergeBlock(const Zent::CUnicodeString& word, int count,
                                           Zent::CArray<Zent::CUnicodeString>& out, bool forward) const {
  ZENT_ASSERT(!word.IsEmpty());
  out.RemoveAll();
  Zent::CArray<CDictionary*> dictionaries;
  openedDictionaries(dictionaries);
  if (count <= 0 || dictionaries.GetSize() == 0) return 0;
  Zent::CArray<CDictionaryIterrator> cursors;
  for (int i = 0; i < dictionaries.GetSize(); ++i) {
    CDictionaryIterrator cursor = {dictionaries[i], firstOf(*dictionaries[i], word, forward), forward};
    cursors.Add(cursor);
  }
  while (out.GetSize() < count) {
    int best = -1;
    for (int i = 0; i < cursors.GetSize(); ++i) {
      if (cursors[i].Heading.IsEmpty()) continue;
      // On equal headings the earlier dictionary wins forward, the later one
      // backward.
      if (best < 0) {
        best = i;
        continue;
      }
      int order = compare(cursors[i].Heading, cursors[best].Heading);
      if (forward ? order < 0 : order >= 0) best = i;
    }
    // Every cursor is exhausted, so the block comes back shorter than asked.
    if (best < 0) break;
    CDictionaryIterrator& cursor = cursors[best];
    if (forward) {
      // The size test guards GetLast() on an empty array. Comparing with the last entry alone
      // finds all repeats, because equal headings leave the merge one after another.
      if (out.GetSize() == 0 || compare(cursor.Heading, out.GetLast()) != 0) out.Add(cursor.Heading);
      // The cursor advances even when its heading was a repeat; otherwise the same heading would
      // be chosen again without end.
      cursor.Heading = cursor.Dictionary->GetNextName(cursor.Heading);
    } else {
      // Going backward the headings arrive in descending order, so each goes in at the front and
      // the latest one to compare with is out[0].
      if (out.GetSize() == 0 || compare(cursor.Heading, out[0]) != 0) out.InsertAt(0, cursor.Heading);
      cursor.Heading = cursor.Dictionary->GetPrevName(cursor.Heading);
    }
  }
  return out.GetSize();
}

Zent::CUnicodeString CDictionariesGroupWordList::GetNextName(const Zent::CUnicodeString& word) const {
  Zent::CArray<Zent::CUnicodeString> one;
  return GetNextBlock(word, 1, one) == 1 ? one[0] : Zent::CUnicodeString();
}

Zent::CUnicodeString CDictionariesGroupWordList::GetPrevName(const Zent::CUnicodeString& word) const {
  Zent::CArray<Zent::CUnicodeString> one;
  return GetPrevBlock(word, 1, one) == 1 ? one[0] : Zent::CUnicodeString();
}

// Finds the heading to show for a typed text: an equal one if present, otherwise a neighbour, and
// an empty string when the list has no headings.
Zent::CUnicodeString CDictionariesGroupWordList::GetBestMatch(const Zent::CUnicodeString& text) {
  // Handled apart because the merge asserts a non-empty word. The empty cached query also counts
  // as no cache in the test below.
  if (text.IsEmpty()) {
    m_cachedQuery = text;
    m_cachedMatch = m_first;
    return m_first;
  }
  if (!m_cachedQuery.IsEmpty() && compare(text, m_cachedQuery) == 0) return m_cachedMatch;
  Zent::CUnicodeString answer;
  if (m_first.IsEmpty()) {
    answer = Zent::CUnicodeString();
  } else if (compare(text, m_first) <= 0) {
    answer = m_first;
  } else if (compare(text, m_last) >= 0) {
    answer = m_last;
  } else {
    // The previous heading is sought from next, not from text, so that it can be text itself. With
    // "cat", "cot", "cut" and text "cot", next is "cut" and prev is "cot"; stepping back from
    // "cot" would give "cat" and miss the equal heading.
    const Zent::CUnicodeString next = GetNextName(text);
    const Zent::CUnicodeString prev = next.IsEmpty() ? GetPrevName(text) : GetPrevName(next);
    // Without an equal heading the neighbour sharing the longer beginning wins, and a tie goes to
    // prev. Between "car" and "cart", the text "carp" shares three letters with both and gets
    // "car".
    if (!prev.IsEmpty() && compare(prev, text) == 0)
      answer = prev;
    else if (next.IsEmpty())
      answer = prev;
    else if (prev.IsEmpty())
      answer = next;
    else
      answer = commonPrefix(next, text) > commonPrefix(prev, text) ? next : prev;
  }
  m_cachedQuery = text;
  m_cachedMatch = answer;
  return answer;
}

// A hit also fills the cache, so a GetBestMatch for the same word returns it without a merge. The
// word is cached as passed in; a miss leaves the cache as it was.
bool CDictionariesGroupWordList::HasHeading(const Zent::CUnicodeString& word) {
  if (word.IsEmpty()) return false;
  Zent::CArray<CDictionary*> dictionaries;
  openedDictionaries(dictionaries);
  for (int i = 0; i < dictionaries.GetSize(); ++i) {
    if (!dictionaries[i]->HasMatch(word)) continue;
    m_cachedQuery = word;
    m_cachedMatch = word;
    return true;
  }
  return false;
}

void CDictionariesGroupWordList::GetDictionaryNamesWithWord(const Zent::CUnicodeString& word,
                                                           Zent::CArray<Zent::CUnicodeString>& out) const {
  out.RemoveAll();
  ZENT_ASSERT(!word.IsEmpty());
  const Zent::CArray<Zent::CPtr<CShellDictionary> >& opened = m_group->GetOpenedDictionaries();
  for (int i = 0; i < opened.GetSize(); ++i)
    if (opened[i]->Dictionary()->HasMatch(word)) out.Add(opened[i]->Name());
}

// Collects from all dictionaries into one array, then sorts it and drops repeats, so the result is
// alphabetical whatever the order of words.
void CDictionariesGroupWordList::GetHomonyms(const Zent::CArray<Zent::CUnicodeString>& words, int flag,
                                             Zent::CArray<Zent::CUnicodeString>& out) const {
  out.RemoveAll();
  Zent::CArray<CDictionary*> dictionaries;
  openedDictionaries(dictionaries);
  for (int i = 0; i < dictionaries.GetSize(); ++i) dictionaries[i]->GetHomonyms(words, out, flag != 0, 0, -1, -1);
  // Insertion sort keeps the merge stable; lists of homonyms are short.
  for (int i = 1; i < out.GetSize(); ++i) {
    const Zent::CUnicodeString item = out[i];
    int j = i - 1;
    while (j >= 0 && compare(out[j], item) > 0) {
      out[j + 1] = out[j];
      --j;
    }
    out[j + 1] = item;
  }
  // Repeats are neighbours after the sort. Walking from the end means a deletion moves only
  // entries already checked, and the earliest of equal entries stays.
  for (int i = out.GetSize() - 1; i > 0; --i)
    if (compare(out[i], out[i - 1]) == 0) out.DeleteAt(i);
}

// Asks word by word and does not sort, so the entries follow the order of words, then of the
// dictionaries. Repeats are judged by == here, not by the alphabetical comparison.
void CDictionariesGroupWordList::GetHomonymsOfWords(const Zent::CArray<Zent::CUnicodeString>& words, int flag,
                                                    Zent::CArray<Zent::CUnicodeString>& out) const {
  out.RemoveAll();
  Zent::CArray<CDictionary*> dictionaries;
  openedDictionaries(dictionaries);
  for (int w = 0; w < words.GetSize(); ++w) {
    Zent::CArray<Zent::CUnicodeString> one;
    one.Add(words[w]);
    for (int i = 0; i < dictionaries.GetSize(); ++i) dictionaries[i]->GetHomonyms(one, out, flag != 0, 0, -1, -1);
  }
  // Each entry once, where it last occurs.
  for (int i = out.GetSize() - 1; i >= 0; --i)
    for (int k = i - 1; k >= 0; --k)
      if (out[k] == out[i]) {
        // Deleting at k moves the kept entry one place down, and i follows it. For "a", "b", "a"
        // the first "a" goes, i drops from 2 to 1, and "b", "a" remain.
        out.DeleteAt(k);
        --i;
      }
}

}  // namespace TavimoNamespace
