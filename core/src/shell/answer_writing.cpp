#include "shell/answer_writing.h"

#include <malloc.h>

#include <optional>

#include "shell/large_answers.h"

namespace velloran::shell {

ReadyAnswer make_ready(Reply answer) {
  if (!answer.ok) return ReadyAnswer{false, false, {}, std::move(answer.error)};
  std::optional<AnswerBytes> gathered = gather_answer([&answer](const TextSink& sink) { write_result(answer, sink); });
  // Should compression fail, the answer goes inside the reply as a small one does.
  if (!gathered) gathered = AnswerBytes{result_text(answer), false};
  ReadyAnswer ready{true, gathered->compressed, std::move(gathered->bytes), {}};
  if (ready.large) {
    answer.text = nullptr;
    answer.value = nullptr;
    ::malloc_trim(0);
  }
  return ready;
}

}  // namespace velloran::shell
