#!/usr/bin/env bash
# check-exports.sh NM LIBRARY: the overloaded natives of the translator,
# history and short list are exported under their JNI long names, which the
# VM looks for first when a Java class declares a method more than once.
set -euo pipefail
nm="$1" library="$2"
exports="$("$nm" -D --defined-only "$library")"
p=Java_com_zorim_mobile_android_tavimo_engine_internal_
pair=Lcom_zorim_mobile_android_tavimo_engine_internal_CSimpleLangPair_2
entry=Lcom_zorim_mobile_android_tavimo_engine_internal_CSimpleHistoryEntry_2
status=0
for name in \
  "CTranslator_00024ITranslatorNative_TranslateReference__JLjava_lang_String_2Ljava_lang_String_2" \
  "CTranslator_00024ITranslatorNative_TranslateReference__JLjava_lang_String_2Ljava_lang_String_2$pair" \
  "CTranslator_00024ITranslatorNative_ShowSuggest__JLjava_lang_String_2$pair" \
  "CTranslator_00024ITranslatorNative_ShowSuggest__JLjava_lang_String_2${pair}Z" \
  "CTranslator_00024ITranslatorNative_GetNoDictionariesMessage__J" \
  "CTranslator_00024ITranslatorNative_GetNoDictionariesMessage__J$pair" \
  "CHistory_00024IHistoryNative_SetIndex__JI" \
  "CHistory_00024IHistoryNative_SetIndex__J$entry" \
  "CHistory_00024IHistoryNative_HasGroupLanguages__J" \
  "CHistory_00024IHistoryNative_HasGroupLanguages__J$pair" \
  "CShortLangsList_00024IShortLangsListNative_SetLanguagePair__J" \
  "CShortLangsList_00024IShortLangsListNative_SetLanguagePair__JI"; do
  if ! grep -q " T $p$name\$" <<<"$exports"; then echo "not exported: $p$name"; status=1; fi
done
exit $status
