/*
 * Takes a request from its opcode to a handler object and through the checks that come before
 * execute. Registrations fill a table indexed by opcode, and create calls the creator stored
 * there. Validation then reads the action byte and leaves the remaining bytes to the action's
 * parameter object or to parseParameters. It uses the request and response pointers without
 * testing them, so setRequestAndResponse has to come first. Each handler also has a timer and a
 * cancel token, through which a time-out reaches work in progress.
 */
#include "handler.h"

#include <cstdlib>
#include <cstring>

#include "brdt/sl_out.h"

CommandHandler::CommandHandler()
    : m_request(nullptr), m_response(nullptr), m_timer(nullptr), m_timedOut(0), m_threadId(),
      m_cancel(std::make_shared<sl::CancelToken>()) {
  // The allocation may fail, so each later use tests m_timer; without a timer the handler still
  // works but has no time limit.
  m_timer = new (std::nothrow) RequestTimer(this);
  if (m_timer) m_timer->create();
}

CommandHandler::~CommandHandler() {
  if (m_timer) {
    m_timer->stop();
    delete m_timer;
  }
}

void CommandHandler::onTimeout() {
  sl::out::printf("\nTimeout in processing request !!!");
  sl::out::flush();
  // The flag goes up before the cancel, so that code whose wait is ended by the token can ask
  // timedOut() for the reason.
  m_timedOut = 1;
  m_cancel->cancel();
}

void CommandHandler::setRequestAndResponse(CommandRequest* request, CommandResponse* response) {
  m_request = request;
  m_response = response;
}

void CommandHandler::startTimer(uint32_t milliseconds) {
  if (m_timer) m_timer->arm(milliseconds);
}

void CommandHandler::stopTimer() {
  if (m_timer) m_timer->stop();
}

bool CommandHandler::timedOut() const { return m_timedOut != 0; }

HandlerData::~HandlerData() {}

bool HandlerData::ValidateHandlerData(ValidationResult*) { return true; }

ActionHandler::ActionHandler(const char* noActionText, const char* wrongActionText)
    : m_action(0xFF), m_data(nullptr), m_noActionText(noActionText),
      m_wrongActionText(wrongActionText) {}

ActionHandler::~ActionHandler() { delete m_data; }

bool ActionHandler::createData(uint8_t, HandlerData**, const char**) { return false; }

bool ActionHandler::parseParameters() { return true; }

bool ActionHandler::validateAndParseBody() {
  if (!m_request->has(1)) {
    m_response->setStatusAndText(BRDT_STATUS_NO_ACTION, m_noActionText);
    return false;
  }
  m_action = m_request->readU8();
  if (!acceptsAction(m_action)) {
    m_response->setStatusAndText(BRDT_STATUS_WRONG_ACTION, m_wrongActionText);
    return false;
  }
  HandlerData* data = nullptr;
  const char* className = "";
  // False means the action has no parameter object: m_data stays null and parseParameters decides
  // the outcome.
  if (!createData(m_action, &data, &className)) return parseParameters();
  if (!data) {
    m_response->setStatusAndText(BRDT_STATUS_NO_MEMORY, "");
    sl::out::printf("\n\nMemory allocation failure for %s...", className);
    return false;
  }
  // Stored before it is validated, so the destructor frees the object when the parameters are
  // rejected as well.
  m_data = data;
  ValidationResult result;
  if (!m_data->ValidateHandlerData(&result)) {
    m_response->setStatusAndText(result.status, result.text);
    return false;
  }
  return true;
}

HandlerFactory& HandlerFactory::instance() {
  // Registrations run from static initialisers of other files: construct on
  // first use and never destroy.
  static HandlerFactory* f = new HandlerFactory;
  return *f;
}

HandlerFactory::HandlerFactory() {
  // new does not clear the array, and create takes null to mean that no handler is registered.
  for (Creator& c : m_creators) c = nullptr;
}

// Of the 38 opcodes from 0x01 to 0x26, the gaps take out 6 + 2 + 7 = 15, which leaves 23.
bool HandlerFactory::isAssigned(uint16_t opcode) {
  if (opcode < 0x01 || opcode > 0x26) return false;
  if (opcode >= 0x0A && opcode <= 0x0F) return false;
  if (opcode == 0x16 || opcode == 0x23) return false;
  if (opcode >= 0x19 && opcode <= 0x1F) return false;
  return true;
}

bool HandlerFactory::add(uint16_t opcode, Creator creator) {
  if (!isAssigned(opcode)) return false;
  m_creators[opcode] = creator;
  return true;
}

// Checks only the table bound, not isAssigned, so a creator can also be put in a gap such as 0x0A.
HandlerFactory::Creator HandlerFactory::replace(uint16_t opcode, Creator creator) {
  if (opcode >= 0x100) return nullptr;
  Creator old = m_creators[opcode];
  m_creators[opcode] = creator;
  return old;
}

CommandHandler* HandlerFactory::create(uint16_t opcode) {
  if (opcode >= 0x100 || !m_creators[opcode]) return nullptr;
  return m_creators[opcode]();
}

void* allocOrReport(size_t size, CommandResponse* response) {
  void* p = malloc(size);
  if (!p && response) response->setStatusAndText(BRDT_STATUS_NO_MEMORY, "Memory allocation failed");
  return p;
}

char* fullPathFromName(const uint8_t* name, uint32_t length) {
  static const char kDefaultFolder[] = "/data/local/brdt/";
  if (!name) return nullptr;
  // The folder prefix takes 17 characters, so a 10-byte name fills 27 of the 267 bytes. The zeroes
  // from calloc end the string, as the name is copied by length without a terminator.
  char* path = static_cast<char*>(calloc(static_cast<size_t>(length) + 257, 1));
  if (!path) return nullptr;
  if (length && name[0] == '/') {
    memcpy(path, name, length);
  } else {
    sl::out::printf("\nSize of defaultPathAscii:=%d", static_cast<int>(sizeof kDefaultFolder));
    sl::out::printf("\nName of defaultPathAscii:=%s", kDefaultFolder);
    memcpy(path, kDefaultFolder, sizeof kDefaultFolder - 1);
    memcpy(path + sizeof kDefaultFolder - 1, name, length);
  }
  return path;
}
