// Handlers: one class per opcode. The connection thread gives a handler the
// request and the response, calls validateAndParseBody, and on success runs
// execute on a thread of its own; every outcome is a status and an optional
// text in the response.
#ifndef BRDTD_HANDLER_H
#define BRDTD_HANDLER_H

#include <cstdint>
#include <memory>
#include <new>

#include "brdt/sl_clock.h"
#include "brdt/sl_out.h"
#include "protocol.h"
#include "request_timer.h"

// The daemon's progress line prefix: function name and line.
#define BRDT_TRACE(fmt, ...) \
  sl::out::printf("BRDT: %s(), %d: " fmt, __func__, __LINE__, ##__VA_ARGS__)

class CommandHandler : public TimerCallback {
 public:
  CommandHandler();
  ~CommandHandler() override;
  CommandHandler(const CommandHandler&) = delete;
  CommandHandler& operator=(const CommandHandler&) = delete;

  // Prints the time-out, raises the flag and cancels the handler's waits:
  // its timed commands are killed and its sleeps end, and execute returns.
  void onTimeout() override;
  virtual bool validateAndParseBody() = 0;
  virtual void execute() = 0;
  // Time to let pass between a successful validation and execute. The
  // server waits it out without holding one of its handler threads.
  virtual uint32_t waitBeforeExecuteMs() const { return 0; }

  void setRequestAndResponse(CommandRequest* request, CommandResponse* response);
  void startTimer(uint32_t milliseconds);
  void stopTimer();
  bool timedOut() const;

  // The token the handler thread runs under (installed by the server).
  std::shared_ptr<sl::CancelToken> cancelToken() const { return m_cancel; }
  void setThreadId(pthread_t id) { m_threadId = id; }

 protected:
  CommandRequest* m_request;
  CommandResponse* m_response;

 private:
  RequestTimer* m_timer;
  volatile uint8_t m_timedOut;
  pthread_t m_threadId;
  std::shared_ptr<sl::CancelToken> m_cancel;
};

// What a parameter class says of its parameters.
struct ValidationResult {
  uint8_t status = 0;
  const char* text = nullptr;
};

// Base of the parameter classes; they read from the request's current position.
class HandlerData {
 public:
  explicit HandlerData(CommandRequest* request) : m_request(request) {}
  virtual ~HandlerData();
  virtual bool ValidateHandlerData(ValidationResult* result);

 protected:
  CommandRequest* m_request;
};

// The texts most handlers answer a missing and a wrong action with.
inline constexpr char kActionNotGivenText[] = "Action Parameter is not given";
inline constexpr char kWrongActionText[] = "Wrong Action Parameter is given";

// The validation most handlers share: an action byte from the handler's
// set, then the action's parameter object, if it takes one, or the
// handler's own reading of the parameters.
class ActionHandler : public CommandHandler {
 public:
  ~ActionHandler() override;
  bool validateAndParseBody() override;

 protected:
  // The handler's own texts for a missing and a wrong action (null: none).
  ActionHandler(const char* noActionText, const char* wrongActionText);
  virtual bool acceptsAction(uint8_t action) const = 0;
  // The parameter object of the action and its class name; false when the
  // action takes no parameters. A null *data with true means "no memory".
  virtual bool createData(uint8_t action, HandlerData** data, const char** className);
  // For actions without a parameter object: reads and checks the rest of
  // the body after m_action; false with the status and text set.
  virtual bool parseParameters();

  uint8_t m_action;
  HandlerData* m_data;

 private:
  const char* m_noActionText;
  const char* m_wrongActionText;
};

class HandlerFactory {
 public:
  using Creator = CommandHandler* (*)();
  static HandlerFactory& instance();
  // The handler for an opcode, or null (unassigned opcodes, 0xFFFF).
  CommandHandler* create(uint16_t opcode);
  // True when the opcode has a place in the table (0x01-0x26 minus gaps).
  static bool isAssigned(uint16_t opcode);
  // Registration of a handler class (see BRDT_REGISTER_HANDLER); false for
  // an unassigned opcode.
  bool add(uint16_t opcode, Creator creator);
  // Tests: put a creator in place of whatever is registered (null removes);
  // returns the previous one. Any opcode but 0xFFFF is accepted.
  Creator replace(uint16_t opcode, Creator creator);

 private:
  HandlerFactory();
  Creator m_creators[0x100];
};

// Registers a handler class for an opcode from its own source file:
//   BRDT_REGISTER_HANDLER(0x14, DisplayHandler);
#define BRDT_REGISTER_HANDLER(opcode, Class)                              \
  static CommandHandler* brdtCreate_##Class() { return new (std::nothrow) Class(); } \
  static const bool brdtRegistered_##Class =                              \
      HandlerFactory::instance().add((opcode), &brdtCreate_##Class)

// malloc, or status 17 "Memory allocation failed" and null.
void* allocOrReport(size_t size, CommandResponse* response);
// A file name from a request as a path: "/..." stays, anything else goes
// under "/data/local/brdt/". The result (length + 257 bytes, NUL-terminated)
// is the caller's to free; null for a null name.
char* fullPathFromName(const uint8_t* name, uint32_t length);

#endif
