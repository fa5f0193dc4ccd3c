/*
 * Turns the SMS gateway's integer results into message texts and shows them. Code 1 matches
 * SmsClient::Success and -1 matches SmsClient::NotLoaded.
 */
#include "SmsResult.h"

#include "Messages.h"

#include <QHash>

namespace SmsResult {

QString message(int code)
{
    // Built once, on first use. Codes 2 to 27 carry the 服务器返回 prefix and the others don't. Some
    // codes share a text, such as 20 and 21, and 112 and 113.
    static const QHash<int, QString> texts = {
        {1, QStringLiteral("成功!")},
        {0, QStringLiteral("失败!")},
        {2, QStringLiteral("服务器返回:重复登录，如在同一TCP/IP连接中连续两次以上请求登录")},
        {3, QStringLiteral("服务器返回:连接过多，指单个节点要求同时建立的连接数过多")},
        {4, QStringLiteral("服务器返回:参数格式错，指命令中参数值与参数类型不符或与协议规定的范围不符")},
        {7, QStringLiteral("服务器返回:消息ID错")},
        {8, QStringLiteral("服务器返回:信息长度错")},
        {9, QStringLiteral("服务器返回:指令操作失败")},
        {10, QStringLiteral("服务器返回:客户端注册失败")},
        {11, QStringLiteral("服务器返回:企业信息注册失败")},
        {12, QStringLiteral("服务器返回:查询余额失败")},
        {13, QStringLiteral("服务器返回:充值失败")},
        {14, QStringLiteral("服务器返回:手机转移失败")},
        {15, QStringLiteral("服务器返回:手机扩展转移失败")},
        {16, QStringLiteral("服务器返回:取消转移失败")},
        {17, QStringLiteral("服务器返回:发送信息失败")},
        {18, QStringLiteral("服务器返回:发送定时信息失败 序列号非法或者余额不足")},
        {19, QStringLiteral("服务器返回:接收短信失败")},
        {20, QStringLiteral("服务器返回:审核失败")},
        {21, QStringLiteral("服务器返回:审核失败")},
        {22, QStringLiteral("服务器返回:注销失败")},
        {23, QStringLiteral("服务器返回:注册号码不存在")},
        {24, QStringLiteral("服务器返回:注册号码未注册")},
        {25, QStringLiteral("服务器返回:注册号码密码修改失败")},
        {26, QStringLiteral("服务器返回:获取代理信息错误")},
        {27, QStringLiteral("服务器返回:查询单条短信费用错误码")},
        {100, QStringLiteral("序列号码为空或无效")},
        {101, QStringLiteral("网络故障")},
        {102, QStringLiteral("其它故障")},
        {103, QStringLiteral("注册企业基本信息失败，当软件注册号码注册成功,但整体还是失败，要重新注册")},
        {104, QStringLiteral("注册信息填写不完整")},
        {105, QStringLiteral("参数指针为空")},
        {106, QStringLiteral("卡号或密码为空或无效")},
        {107, QStringLiteral("手机号码为空或分割无效")},
        {108, QStringLiteral("手机号码分割符号不正确")},
        {109, QStringLiteral("部分手机号码不正确，已删除，其余手机号码被发送")},
        {110, QStringLiteral("短信内容为空或超长（70个汉字）")},
        {111, QStringLiteral("附加号码过长（8位）")},
        {112, QStringLiteral("定时时间为空或格式不正确")},
        {113, QStringLiteral("定时时间为空或格式不正确")},
        {114, QStringLiteral("得到标识错误")},
        {122, QStringLiteral("接口调用异常")},
        {125, QStringLiteral("初始化通讯SOCKET失败")},
        {126, QStringLiteral("获取响应值失败")},
        {201, QStringLiteral("计费失败，请充值")},
        {999, QStringLiteral("函数调用频率过快")},
        {-1, QStringLiteral("加载 EUCPComm.DLL 动态库失败")},
    };
    const auto it = texts.constFind(code);
    // An unknown code gets its number appended; for example, 42 gives "其它错误值: 42".
    return it != texts.constEnd() ? *it : QStringLiteral("其它错误值: ") + QString::number(code);
}

void show(int code)
{
    // Any int can be passed, and unknown codes show the fallback text.
    Messages::get().dialog(message(code));
}

}
