// Feeds arbitrary text, as a watch window would, to the expression parser and evaluates
// what parses against a target of patterned memory and sixteen registers.
#include "debugger/Expression.h"
#include "debugger/ZelkExpressionEvaluator.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

class FuzzTarget : public ZelkExpressionEvaluator {
public:
    FuzzTarget()
        : ZelkExpressionEvaluator(false, 2, std::make_unique<ExpressionLexer>())
    {
    }
    void readDataMemory(uint32_t address, uint32_t count, uint8_t* buffer) override
    {
        for (uint32_t i = 0; i < count; ++i)
            buffer[i] = uint8_t((address + i) * 7);
    }
    uint64_t registerValue(int number) override { return uint64_t(number) * 0x1111; }
    int registerIndex(const QString& name) override
    {
        bool ok = false;
        const int n = name.mid(1).toInt(&ok);
        return name.startsWith(QLatin1Char('R')) && ok && n >= 0 && n < 16 ? n : -1;
    }
    QString registerName(int number) override { return QStringLiteral("R%1").arg(number); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzTarget target;
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        target.setRegisterMode(false);
        int position = 0;
        std::shared_ptr<Expression> tree = target.parse(text.c_str(), &position);
        if (!tree)
            return 0;
        (void)tree->print();
        DebugValue value = tree->evaluate();
        (void)value.toString(16);
        value.resolve();
        (void)value.toString(10);
    } catch (const ParserException&) {
    }
    return 0;
}
