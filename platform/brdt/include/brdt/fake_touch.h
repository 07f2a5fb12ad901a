// A register model of a maXTouch touch controller on a fake I2C adapter:
// the information block and object table at the bottom of the register
// space, a message processor with a queue of messages, the diagnostic
// object's pages, and a self-test object that completes after a few reads.
#ifndef BRDT_FAKE_TOUCH_H
#define BRDT_FAKE_TOUCH_H

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "brdt/sl_dev.h"

namespace brdt {

class FakeTouchController : public sl::dev::FakeNode {
 public:
  struct Info {
    uint8_t family = 0xA0;
    uint8_t variant = 0;
    uint8_t version = 0x10;
    uint8_t build = 0xAA;
    uint8_t xSize = 24;
    uint8_t ySize = 14;
  };
  // One object table entry, with the real (not minus one) size and count.
  struct Object {
    uint8_t type;
    uint16_t start;
    uint16_t size;
    uint16_t instances;
    uint8_t reportIds;
  };
  struct Transfer {
    bool write;
    uint16_t reg;                // the register pointer used
    std::vector<uint8_t> bytes;  // written data (after the address) or bytes read
    std::string watched;         // the watched file's content at the time
  };

  FakeTouchController(uint16_t address, const Info& info, const std::vector<Object>& objects);
  // Message processor, command processor, power configuration, multi-touch
  // screen (x/y size and range set from the info), key array, self test,
  // configuration (46) and diagnostics, most of them above address 0xFF.
  static std::vector<Object> standardObjects();

  const Object* object(uint8_t type) const;
  // The first report id of an object (0 when it has none or is missing).
  uint8_t firstReportId(uint8_t type) const;

  void setObjectBytes(uint8_t type, uint16_t offset, const std::vector<uint8_t>& bytes);
  std::vector<uint8_t> objectBytes(uint8_t type, uint16_t offset, size_t count) const;

  // Messages read from the message processor: the queue first, then the
  // standing message (report id 0xFF = none, by default).
  void queueMessage(const std::vector<uint8_t>& message);
  void setStandingMessage(uint8_t reportId, uint8_t status);

  // The diagnostic pages the references command produces, page 0 first;
  // the first `staleReads` header reads after each command still show the
  // previous page.
  void setDiagnosticPages(const std::vector<std::vector<uint8_t>>& pages, int staleReads = 0);
  // After a test command, the command byte reads back non-zero `busyReads`
  // times, then 0, and a message with the result code is queued. busyReads
  // < 0: never completes.
  void setSelfTest(int busyReads, uint8_t resultCode);

  // Every transfer fails from now on (false restores).
  void failTransfers(bool fail);
  // A file whose content is noted at every transfer.
  void watchFile(const std::string& hostPath);
  std::vector<Transfer> transfers() const;
  void clearTransfers();

  int ioctl(unsigned long request, void* arg) override;
  ssize_t read(void* buffer, size_t count) override;
  ssize_t write(const void* buffer, size_t count) override;

 private:
  std::string watchedContent() const;
  const Object* objectLocked(uint8_t type) const;
  uint16_t startOf(uint8_t type) const;
  uint8_t firstReportIdLocked(uint8_t type) const;

  uint16_t m_address;
  uint16_t m_slave = 0;
  std::vector<Object> m_objects;
  std::vector<uint8_t> m_regs;
  uint16_t m_pointer = 0;
  std::deque<std::vector<uint8_t>> m_messages;
  uint8_t m_standingId = 0xFF;
  uint8_t m_standingStatus = 0;
  std::vector<std::vector<uint8_t>> m_pages;
  int m_staleReads = 0;
  int m_staleLeft = 0;
  uint8_t m_diagMode = 0;
  uint8_t m_diagPage = 0;
  int m_busyReads = 0;
  int m_busyLeft = 0;
  bool m_testRunning = false;
  uint8_t m_result = 0xFE;
  bool m_fail = false;
  std::string m_watched;
  std::vector<Transfer> m_transfers;
};

}  // namespace brdt

#endif
