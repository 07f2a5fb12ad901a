// Text streams.
#include "TextStream.h"

#include "Archive.h"
#include "Assert.h"
#include "DebugPrint.h"
#include "File.h"

namespace Zent {

namespace {

// The 8-bit side uses one code page both ways, so text survives a round trip.
const UINT g_streamCodePage = 1252;

}  // namespace

// Both write methods call this first, and m_started makes the later calls return at once, so a
// mark is written ahead of the first text and not again.
void CTextStream::init() {
  if (m_started) return;
  // A mark belongs only at position 0; a file already written to gets none in its middle. The
  // range test keeps m_encoding a valid index into the table.
  if (m_file && m_file->GetPosition() == 0 && m_encoding >= 0 && m_encoding <= 5) {
    // Indexed by m_encoding. The equal neighbours differ only in byte order, which travels
    // separately in bigEndian.
    static const int fileEncodings[] = {TE_CodePage, TE_Utf8, TE_Utf16, TE_Utf16, TE_Utf32, TE_Utf32};
    bool bigEndian = m_encoding == EncodingUtf16BigEndian || m_encoding == EncodingUtf32BigEndian;
    m_file->SetTextEncoding(fileEncodings[m_encoding]);
    m_file->SetBigEndian(bigEndian);
    if (m_encoding != Encoding8Bit) m_file->WriteByteOrderMark(fileEncodings[m_encoding], bigEndian);
  }
  if (m_archive && m_archive->GetPosition() == 0 && m_encoding != Encoding8Bit) {
    ZENT_ASSERT_AT(m_encoding == EncodingUtf16, "init", "Zentile/Src/TextStream", 110);
    const unsigned char* mark;
    const int length = GetByteOrderMark(TE_Utf16, false, mark);
    m_archive->Write(mark, length);
  }
  m_started = true;
}

void CTextStream::writeString(const CUnicodeString& text) {
  init();
  if (m_encoding == Encoding8Bit) {
    // Write and writeString hand text to each other, but each does so only for the encoding the
    // other handles itself, so the exchange ends after one step.
    Write(CString::CreateFromUnicode(text.GetText(), text.GetLength(), g_streamCodePage));
    return;
  }
  if (m_file) {
    m_file->WriteText(text, m_file->GetTextEncoding(), m_file->IsBigEndian());
  } else if (m_archive) {
    ZENT_ASSERT_AT(m_encoding == EncodingUtf16, "writeString", "Zentile/Src/TextStream", 145);
    m_archive->WriteUnicodeString(text);
  } else {
    DebugPrint(L"%s", UnicodeToUtf8(text).GetText());
  }
}

void CTextStream::Write(const CString& text) {
  init();
  if (m_encoding != Encoding8Bit) {
    writeString(text.ToUnicode(g_streamCodePage));
    return;
  }
  if (m_file) {
    m_file->Write(text.GetText(), text.GetLength());
  } else if (m_archive) {
    m_archive->Write(text.GetText(), text.GetLength());
  } else {
    DebugPrint(L"%S", text.ToUnicode(g_streamCodePage).GetText());
  }
}

}  // namespace Zent
