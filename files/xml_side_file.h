#pragma once
// The XML side file beside a native drawing ("plan.kvd" has "plan.xml"): whether the
// drawing has been printed and how often. The drawing file itself does not hold these
// two values; the drawing window keeps them while the drawing is open.
//
// A file created here is a fixed thirteen-line Shift-JIS text (PrintInfoXmlSkeleton).
// An existing side file is updated in place and keeps everything else it holds. A file
// of that name that is not a side file, or that cannot be read back faithfully, is
// never touched: the save reports why and leaves it as it is. Every write is atomic,
// so a failed save leaves the previous file intact.
//
// XML is read with pugixml: no DTD is processed (the DOCTYPE is kept as text), no
// entity is expanded beyond the five predefined ones and character references, and
// nothing is ever fetched.

#include <cstdint>
#include <string>

enum TPrintInfoXmlResult : std::uint8_t {
  pxrOk = 0,        // read, or written
  pxrNoFile,        // reading: there is no side file (values False and 0)
  pxrNotSideFile,   // a well-formed XML file whose root is another element
  pxrUnreadable,    // the file cannot be read or is not well-formed XML (or too large)
  pxrNotUpdatable,  // a side file that cannot be written back without changing other
                    // content (references to entities of its DTD, characters that its
                    // encoding cannot hold again, an encoding other than Shift-JIS or UTF-8)
  pxrWriteFailed,   // the write failed; a previous file is unchanged
};

constexpr std::uint8_t MaxPrintCount = 255;
// Larger files are not read: a side file is a few hundred bytes.
constexpr std::int64_t MaxPrintInfoXmlBytes = 4 * 1024 * 1024;

// The side file of a drawing: its folder and name with the extension (from the last
// dot of the file name on) replaced by ".xml", or ".xml" appended when there is none.
std::string PrintInfoXmlPath(const std::string& FileName);

// FileName is the side file. Printed and Count are False and 0 unless the result is
// pxrOk; missing 作図情報, 出図スイッチ or 出図回数 elements also leave them so.
TPrintInfoXmlResult LoadPrintInfoXml(const std::string& FileName, bool& Printed, std::uint8_t& Count);
// FileName is the side file. Creates the skeleton when there is no file, otherwise
// updates the two values in place; any result but pxrOk means the file is unchanged.
TPrintInfoXmlResult SavePrintInfoXml(const std::string& FileName, bool Printed, std::uint8_t Count);

// The Japanese text a caller shows through the common message box when a save did not
// store the values; "" for pxrOk and pxrNoFile, which need no message.
std::string PrintInfoXmlMessage(TPrintInfoXmlResult Result, const std::string& FileName);

// The count after Prints more prints, held at MaxPrintCount; no prints leave it.
std::uint8_t AddPrintCount(std::uint8_t Count, int Prints);

// The same operations on the file's bytes, for the file functions above and for tests.
std::string PrintInfoXmlSkeleton(bool Printed, std::uint8_t Count);
TPrintInfoXmlResult ReadPrintInfoXmlText(const std::string& Bytes, bool& Printed, std::uint8_t& Count);
// NewBytes is set only with pxrOk.
TPrintInfoXmlResult UpdatePrintInfoXmlText(const std::string& Bytes, bool Printed, std::uint8_t Count,
                                           std::string& NewBytes);
