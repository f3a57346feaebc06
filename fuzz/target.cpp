// One libFuzzer target; TARROW_FUZZ_BODY names the body it runs.
#include "bodies.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzbody::prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzbody::TARROW_FUZZ_BODY(data, size);
    return 0;
}
