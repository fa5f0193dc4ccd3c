/*
 * Maps each of Qt's JSON parse errors to a short phrase in the user's words for the caller's
 * message; NoError gives an empty text.
 */
#include "JsonErrorText.h"

namespace JsonErrorText {

QString describe(QJsonParseError::ParseError error)
{
    // The switch has no default case, so any value it does not list leaves it and gets the generic
    // text below.
    switch (error) {
    case QJsonParseError::NoError:
        return {};
    case QJsonParseError::UnterminatedObject:
        return QStringLiteral("对象没有用“}”结束");
    case QJsonParseError::MissingNameSeparator:
        return QStringLiteral("名称后缺少“:”");
    case QJsonParseError::UnterminatedArray:
        return QStringLiteral("数组没有用“]”结束");
    case QJsonParseError::MissingValueSeparator:
        return QStringLiteral("两个值之间缺少“,”");
    case QJsonParseError::IllegalValue:
        return QStringLiteral("有无法识别的值");
    case QJsonParseError::TerminationByNumber:
        return QStringLiteral("文件在一个数字处中断");
    case QJsonParseError::IllegalNumber:
        return QStringLiteral("有无效的数字");
    case QJsonParseError::IllegalEscapeSequence:
        return QStringLiteral("文字中有无效的转义序列");
    case QJsonParseError::IllegalUTF8String:
        return QStringLiteral("文字不是有效的 UTF-8 编码");
    case QJsonParseError::UnterminatedString:
        return QStringLiteral("文字缺少结尾的引号");
    // The top level of the text is neither an object nor an array.
    case QJsonParseError::MissingObject:
        return QStringLiteral("开头不是对象或数组");
    case QJsonParseError::DeepNesting:
        return QStringLiteral("嵌套层次太深");
    case QJsonParseError::DocumentTooLarge:
        return QStringLiteral("文件太大");
    // A complete document was read, but more text follows it.
    case QJsonParseError::GarbageAtEnd:
        return QStringLiteral("结尾后还有多余的内容");
    }
    // Only for a value none of the cases above names.
    return QStringLiteral("格式错误");
}

}
