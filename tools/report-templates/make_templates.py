#!/usr/bin/env python3
"""Writes the fifteen default report templates into src/engine/reports/templates/.

The templates are data: a shop changes them in the designer, and the program
copies these defaults into the data folder only where a file is missing. This
script is how the defaults were drawn; run it again after changing a layout here:

    python3 tools/report-templates/make_templates.py

Lengths are millimetres. Object names the prints set (mcaption, mwqqk, jhs …)
and the data-set names RMDBDataSet1/RMDBDataSet2 are stored names: keep them.
"""
import json
import os

FONT = "WenQuanYi Micro Hei"
OUT = os.path.join(os.path.dirname(__file__), "..", "..", "src", "engine", "reports", "templates")

D1 = "RMDBDataSet1"
D2 = "RMDBDataSet2"


def ref(name, data_set=D1):
    """A field inside an expression: RMDBDataSet1."合计"."""
    return '%s."%s"' % (data_set, name)


def field(name, data_set=D1):
    """A field as a whole text: [RMDBDataSet1."合计"]."""
    return "[%s]" % ref(name, data_set)


class Names:
    """Automatic object names start at Memo100, clear of the names the prints look for."""

    def __init__(self):
        self.n = 100

    def next(self):
        self.n += 1
        return "Memo%d" % self.n


def text(names, x, y, w, h, content, name=None, size=9, bold=False, align="left", valign="center",
         frame="", fmt="", wrap=False, auto=False, fill=""):
    o = {"type": "text", "name": name or names.next(), "x": x, "y": y, "width": w, "height": h,
         "text": content, "font": {"family": FONT, "size": size}}
    if bold:
        o["font"]["bold"] = True
    if align != "left":
        o["align"] = align
    if valign != "center":
        o["valign"] = valign
    if frame:
        o["frame"] = frame
    if fmt:
        o["format"] = fmt
    if wrap:
        o["wordWrap"] = True
    if auto:
        o["autoHeight"] = True
    if fill:
        o["fill"] = fill
    return o


def line(names, x, y, w, width=0.3):
    return {"type": "line", "name": names.next(), "x": x, "y": y, "width": w, "height": 0, "lineWidth": width}


def band(kind, name, height, objects, **extra):
    b = {"kind": kind, "name": name, "height": height, "objects": objects}
    b.update(extra)
    return b


def page(bands, paper="A4", width=210, height=297, landscape=False, margins=(10, 10, 10, 10)):
    p = {"paper": paper, "width": width, "height": height, "margins": list(margins), "bands": bands}
    if landscape:
        p["landscape"] = True
    return p


def write(name, pages):
    with open(os.path.join(OUT, name), "w", encoding="utf-8") as f:
        json.dump({"kavantoReport": 1, "pages": pages}, f, ensure_ascii=False, indent=1)
        f.write("\n")


QTY = "#,##0.###"
PRICE = "#,##0.00##"
MONEY = "#,##0.00"
HEAD_FILL = "#e8e8e8"


def table(names, columns, y, h, heading=True, size=9, fill=HEAD_FILL, x0=0.0):
    """columns: (width, heading, cell, align, format, object name or None, wrap)."""
    out = []
    x = x0
    for c in columns:
        w, head, cell, align, fmt, name, wrap = c
        if heading:
            out.append(text(names, x, y, w, h, head, name=name, size=size, bold=True, align="center",
                            frame="LTRB", fill=fill, wrap=True))
        else:
            out.append(text(names, x, y, w, h, cell, name=name, size=size, align=align, frame="LTRB",
                            fmt=fmt, wrap=wrap, auto=wrap))
        x += w
    return out


def col(w, head, cell, align="left", fmt="", head_name=None, cell_name=None, wrap=None):
    """A text column (no format) wraps and grows with its text unless told otherwise."""
    if wrap is None:
        wrap = not fmt and cell.startswith("[RMDB")
    return (w, head, cell, align, fmt, head_name, cell_name, wrap)


def heads(cols):
    return [(c[0], c[1], c[2], c[3], c[4], c[5], c[7]) for c in cols]


def cells(cols):
    return [(c[0], c[1], c[2], c[3], c[4], c[6], c[7]) for c in cols]


def title_band(names, title, width, date=True):
    objs = [text(names, 0, 0, width, 10, title, name="mcaption", size=16, bold=True, align="center"),
            text(names, 0, 10, width, 6, "", name="mcaption1", size=9, align="center")]
    if date:
        objs.append(text(names, width - 80, 16, 80, 5, "打印日期：[Date]", size=8, align="right"))
    return band("reportTitle", "ReportTitle1", 22, objs)


def footer_band(names, width):
    return band("pageFooter", "PageFooter1", 6,
                [text(names, 0, 1, width, 5, "第[Page#]页  共[TotalPages]页", size=8, align="center")])


# ------------------------------------------------------------------ lists

def positions(cols):
    """Left edge of every column by its heading's field, and the widths."""
    out, x = {}, 0.0
    for c in cols:
        out[c[2]] = (x, c[0])
        x += c[0]
    return out


def list_report(file_name, title, partner, date, qty, price, total, operator, debts):
    names = Names()
    width = 277
    cols = [
        col(8, "序号", "[Line#]", "center"),
        col(22, date, field(date), "center", "yyyy-MM-dd"),
        col(18, "商品大类", field("商品大类")),
        col(30, "商品名称", field("商品名称"), wrap=True),
        col(22, "商品规格", field("商品规格"), wrap=True),
        col(26, "商品编码", field("商品编码")),
        col(16, qty, field(qty), "right", QTY),
        col(18, price, field(price), "right", PRICE),
        col(22, total, field(total), "right", MONEY),
        col(20, "已付金额", field("已付金额"), "right", MONEY),
        col(20, "欠款金额", field("欠款金额"), "right", MONEY),
        col(22, partner, field(partner)),
        col(14, operator, field(operator)),
        col(19, "备注", field("备注"), wrap=True),
    ]
    at = positions(cols)

    def summed(data, fmt):
        x, w = at[field(data)]
        return text(names, x, 0, w, 7, "[Sum(%s)]" % ref(data), align="right", frame="LTRB", fmt=fmt)

    x_qty = at[field(qty)][0]
    x_partner = at[field(partner)][0]
    summary = [text(names, 0, 0, x_qty, 7, "合计", name="Memo9" if file_name == "xsbb.chm" else None,
                    bold=True, align="center", frame="LTRB"),
               summed(qty, QTY),
               text(names, at[field(price)][0], 0, at[field(price)][1], 7, "", frame="LTRB"),
               summed(total, MONEY), summed("已付金额", MONEY), summed("欠款金额", MONEY),
               text(names, x_partner, 0, width - x_partner, 7, "共 [Count()] 笔", frame="LTRB", align="center")]
    if debts:
        summary += [text(names, 0, 9, 22, 6, "上次欠款："), text(names, 22, 9, 40, 6, "", name="mwqqk"),
                    text(names, 66, 9, 22, 6, "累计欠款："), text(names, 88, 9, 40, 6, "", name="Mljqk")]
    summary.append(text(names, width - 80, 9, 80, 6, "开单人：", name="mkdr", align="right"))
    write(file_name, [page([
        title_band(names, title, width),
        band("pageHeader", "PageHeader1", 8, table(names, heads(cols), 0, 8)),
        band("masterData", "MasterData1", 6, table(names, cells(cols), 0, 6, heading=False), dataSet=D1),
        band("reportSummary", "ReportSummary1", 16, summary),
        footer_band(names, width),
    ], landscape=True)])


# ------------------------------------------------------------------ documents

def document(file_name, title, partner_label, qty, price, total, date, receiver):
    names = Names()
    width = 194  # A5 turned: 210 x 148, 8 mm margins
    xs = file_name == "XSDJ.chm"  # the sales slip keeps the object names older templates were upgraded by
    cols = [
        col(8, "序号", "[Line#]", "center"),
        col(24, "商品编码", field("商品编码")),
        col(30, "商品名称", field("商品名称")),
        col(18, "规格", field("商品规格")),
        col(18, "数量", field(qty), "right", QTY),
        col(18, "单价", field(price), "right", PRICE),
        col(20, "合计", field(total), "right", MONEY, head_name="Memo48" if xs else None,
            cell_name="Memo19" if xs else None),
        col(20, "已付金额", field("已付金额"), "right", MONEY, head_name="Memo22" if xs else None),
        col(20, "欠款金额", field("欠款金额"), "right", MONEY),
        col(18, "备注", field("备注")),
    ]
    at = positions(cols)
    # Partner lines are two lines high, so a long name or number wraps instead of being cut.
    header = [
        text(names, 0, 0, width, 9, title, name="mcaption", size=15, bold=True, align="center"),
        text(names, 0, 9, width, 5, "", name="mcaption1", size=8.5, align="center"),
        text(names, 0, 15, 12, 7, partner_label + "："),
        text(names, 12, 15, 98, 7, field("Peocode", D2) + " " + field("PeoCompanyname", D2)),
        text(names, 110, 15, 14, 7, "联系人："),
        text(names, 124, 15, 70, 7, field("PeoContPeoname", D2)),
        text(names, 0, 22, 12, 7, "电话："),
        text(names, 12, 22, 58, 7, field("PeoTel", D2) + " " + field("Peomobil", D2)),
        text(names, 70, 22, 12, 7, "地址："),
        text(names, 82, 22, 112, 7, field("PeoAddr", D2)),
        text(names, 0, 29, 12, 6, "制单："),
        text(names, 12, 29, 36, 6, "", name="kdr"),
        text(names, 50, 29, 18, 6, "单据日期："),
        text(names, 68, 29, 56, 6, "", name="mdjrq"),
        text(names, 124, 29, 70, 6, "打印日期：[Date]", align="right"),
    ] + table(names, heads(cols), 36, 7)

    def cell(data, y, content, name=None, fmt=""):
        x, w = at[field(data)]
        return text(names, x, y, w, 7, content, name=name, align="right", frame="LTRB", fmt=fmt)

    x_qty = at[field(qty)][0]
    summary = [
        text(names, 0, 0, x_qty, 7, "合计", name="Memo30" if xs else None, bold=True, align="center", frame="LTRB"),
        cell(qty, 0, "[Sum(%s)]" % ref(qty), fmt=QTY),
        cell(price, 0, ""),
        cell(total, 0, "[Sum(%s)]" % ref(total), name="hj" if xs else None, fmt=MONEY),
        cell("已付金额", 0, "[Sum(%s,MasterData1)]" % ref("已付金额"), name="Memo26" if xs else None, fmt=MONEY),
        cell("欠款金额", 0, "[Sum(%s)]" % ref("欠款金额"), fmt=MONEY),
        cell("备注", 0, ""),
        text(names, 0, 7, x_qty, 7, "合计金额大写", name="Memo33" if xs else None, bold=True, align="center",
             frame="LTRB"),
        text(names, x_qty, 7, width - x_qty, 7, "[CurrToBigNum(Sum(%s))]" % ref(total),
             name="Memo32" if xs else None, bold=True, frame="LTRB"),
        text(names, 0, 15, 20, 6, "上次欠款："),
        text(names, 20, 15, 40, 6, "0", name="mwqqk"),
        text(names, 64, 15, 20, 6, "累计欠款："),
        text(names, 84, 15, 40, 6, "0", name="Mljqk"),
        text(names, 0, 23, 60, 6, "开单人：", name="mkdr"),
        text(names, 64, 23, 50, 6, "送货人：________________"),
        text(names, 118, 23, 76, 6, receiver + "：________________", align="right"),
    ]
    write(file_name, [page([
        band("pageHeader", "PageHeader1", 43, header),
        band("masterData", "MasterData1", 6.5, table(names, cells(cols), 0, 6.5, heading=False), dataSet=D1),
        band("reportSummary", "ReportSummary1", 30, summary),
        band("pageFooter", "PageFooter1", 5, [text(names, 0, 0, width, 5, "第[Page#]页  共[TotalPages]页", size=8,
                                                    align="center")]),
    ], paper="A5", width=148, height=210, landscape=True, margins=(8, 8, 8, 8))])


# ------------------------------------------------------------------ stock and profit

STOCK_COLUMNS = {
    # key: (label object, value object, total object, data field, label text, format)
    "jhs": ("jhs", "vjhs", "hjjhs", "进货数量", "进货数", QTY),
    "jhje": ("jhje", "vjhje", "hjjhje", "进货金额", "进货金额", MONEY),
    "chs": ("chs", "vchs", "hjchs", "出货数量", "出货数", QTY),
    "chje": ("chje", "vchje", "hjchje", "出货金额", "出货金额", MONEY),
    "kcs": ("kcs", "vkcs", "hjkcs", "库存数", "库存数", QTY),
    "kcje": ("kcje", "vkcje", "hjkcje", "库存金额", "库存金额", MONEY),
    "lr": ("lr", "vlr", "hjlr", "利润", "利润", MONEY),
    "xscb": ("xscb", "vxscb", "hjxscb", "销售成本", "销售成本", MONEY),
}


def stock_report(file_name, title, keys, extra):
    """extra: fixed columns after the stock columns: (heading, field, format, summed)."""
    names = Names()
    width = 277
    key_cols = [(22, "商品大类"), (40, "商品名称"), (26, "商品规格"), (28, "商品编码")]
    numeric = len(keys) + len(extra)
    w = (width - sum(c[0] for c in key_cols)) / numeric
    head, cell, total = [], [], []
    x = 0
    for cw, name in key_cols:
        head.append(text(names, x, 0, cw, 15, name, bold=True, align="center", frame="LTRB", fill=HEAD_FILL))
        wraps = True  # names and codes of any length wrap and the row grows
        cell.append(text(names, x, 0, cw, 6, field(name), frame="LTRB", wrap=wraps, auto=wraps))
        x += cw
    total.append(text(names, 0, 0, x, 7, "合计", bold=True, align="center", frame="LTRB"))
    for key in keys:
        label, value, summed, data, word, fmt = STOCK_COLUMNS[key]
        head.append(text(names, x, 0, w, 15, word, name=label, bold=True, align="center", frame="LTRB",
                         fill=HEAD_FILL, wrap=True, size=8))
        cell.append(text(names, x, 0, w, 6, field(data), name=value, align="right", frame="LTRB", fmt=fmt))
        total.append(text(names, x, 0, w, 7, "[Sum(%s)]" % field(data), name=summed, align="right",
                          frame="LTRB", fmt=fmt))
        x += w
    for heading, data, fmt, summed in extra:
        head.append(text(names, x, 0, w, 15, heading, bold=True, align="center", frame="LTRB", fill=HEAD_FILL,
                         wrap=True, size=8))
        cell.append(text(names, x, 0, w, 6, field(data), align="right", frame="LTRB", fmt=fmt))
        total.append(text(names, x, 0, w, 7, "[Sum(%s)]" % ref(data) if summed else "", align="right",
                          frame="LTRB", fmt=fmt))
        x += w
    total.append(text(names, width - 80, 9, 80, 6, "开单人：", name="mkdr", align="right"))
    write(file_name, [page([
        title_band(names, title, width),
        band("pageHeader", "PageHeader1", 15, head),
        band("masterData", "MasterData1", 6, cell, dataSet=D1),
        band("reportSummary", "ReportSummary1", 16, total),
        footer_band(names, width),
    ], landscape=True)])


# ------------------------------------------------------------------ master and detail

def master_detail(file_name, title, master_cols, detail_cols, link, sums):
    """master_cols/detail_cols: (width, heading, field, format). sums: master fields totalled."""
    names = Names()
    width = 277
    indent = 8
    head, master, dhead, detail = [], [], [], []
    x = 0
    xs = {}
    for i, (w, heading, data, fmt) in enumerate(master_cols):
        head.append(text(names, x, 0, w, 8, heading, bold=True, align="center", frame="LTRB", fill=HEAD_FILL, wrap=True))
        # The master's name says when its row is repeated over a continuation page.
        content = field(data) + ("[IIF(Continued, '（续）', '')]" if i == 0 else "")
        master.append(text(names, x, 0, w, 6.5, content, bold=True, frame="LTRB", fill="#f4f4f4",
                           align="right" if fmt else "left", fmt=fmt, wrap=not fmt, auto=not fmt))
        xs[data] = (x, w, fmt)
        x += w
    x = indent
    for w, heading, data, fmt in detail_cols:
        dhead.append(text(names, x, 0, w, 6, heading, size=8, bold=True, align="center", frame="LTRB", wrap=True))
        detail.append(text(names, x, 0, w, 5.5, field(data, D2), size=8, frame="LTRB", fmt=fmt,
                           align="right" if fmt and fmt != "yyyy-MM-dd" else ("center" if fmt else "left"),
                           wrap=not fmt, auto=not fmt))
        x += w
    first = master_cols[0][0]
    total = [text(names, 0, 0, first, 7, "合计", bold=True, align="center", frame="LTRB")]
    for data in sums:
        mx, mw, fmt = xs[data]
        total.append(text(names, mx, 0, mw, 7, "[Sum(%s)]" % ref(data), bold=True, align="right", frame="LTRB",
                          fmt=fmt))
    total.append(text(names, width - 80, 9, 80, 6, "开单人：", name="mkdr", align="right"))
    return names, head, master, dhead, detail, total


def write_master_detail(file_name, title, master_cols, detail_cols, link, sums, capitals=None):
    names, head, master, dhead, detail, total = master_detail(file_name, title, master_cols, detail_cols, link, sums)
    width = 277
    if capitals:
        total.append(text(names, 0, 9, 190, 6, "%s（大写）：[CurrToBigNum(Sum(%s))]" % (capitals[0], ref(capitals[1]))))
    write(file_name, [page([
        title_band(names, title, width),
        band("pageHeader", "PageHeader1", 8, head),
        # A page that goes on with a master row's details repeats that row
        # (under the page header's master headings) and the detail headings.
        band("masterData", "MasterData1", 6.5, master, dataSet=D1, reprintOnNewPage=True),
        band("detailHeader", "DetailHeader1", 6, dhead, reprintOnNewPage=True),
        band("detailData", "DetailData1", 5.5, detail, dataSet=D2, masterField=link, detailField=link),
        band("detailFooter", "DetailFooter1", 3, []),
        band("reportSummary", "ReportSummary1", 16, total),
        footer_band(names, width),
    ], landscape=True)])


def main():
    os.makedirs(OUT, exist_ok=True)
    list_report("xsbb.chm", "销售出货报表", "客户", "出货日期", "出货数量", "出货单价", "合计", "出货人", True)
    list_report("xsthbb.chm", "销售退货报表", "客户", "退货日期", "退货数量", "退货单价", "退货合计", "退货人", True)
    list_report("cgbb.chm", "采购进货报表", "供货商", "进货日期", "进货数量", "进货单价", "合计", "进货人", True)
    list_report("cgthbb.chm", "采购退货报表", "供货商", "退货日期", "退货数量", "退货单价", "退货合计", "退货人", True)

    document("XSDJ.chm", "商品销售单", "客户", "出货数量", "出货单价", "合计", "出货日期", "收货人（签字）")
    document("XSTHDJ.chm", "商品销售退货单", "客户", "退货数量", "退货单价", "退货合计", "退货日期", "退货人（签字）")
    document("CGDJ.chm", "商品采购单", "供货商", "进货数量", "进货单价", "合计", "进货日期", "验收人（签字）")
    document("CGTHDJ.chm", "商品采购退货单", "供货商", "退货数量", "退货单价", "退货合计", "退货日期", "供货商签收")

    stock_report("kcck.chm", "库存查看报表", ["jhs", "jhje", "chs", "chje", "kcs", "kcje"],
                 [("当前库存数", "当前库存数", QTY, True)])
    stock_report("splr.chm", "商品利润报表", ["jhs", "jhje", "chs", "chje", "lr", "kcs"],
                 [("利润率", "利润率", "", False)])
    stock_report("splrcb.chm", "商品利润报表", ["jhs", "jhje", "chs", "chje", "xscb", "lr"],
                 [("利润率", "利润率", "", False)])

    detail_sales = [(22, "商品大类", "商品大类", ""), (30, "商品名称", "商品名称", ""), (20, "商品规格", "商品规格", ""),
                    (22, "商品编码", "商品编码", ""), (20, "出货日期", "出货日期", "yyyy-MM-dd"),
                    (14, "出货数量", "出货数量", QTY), (16, "出货单价", "出货单价", PRICE),
                    (18, "出货合计", "出货合计", MONEY), (18, "销售成本", "销售成本", MONEY), (18, "利润", "利润", MONEY),
                    (18, "已付金额", "已付金额", MONEY), (18, "欠款金额", "欠款金额", MONEY)]
    write_master_detail("KHLR.chm", "客户利润",
                        [(30, "客户", "客户", ""), (22, "销售数量合计", "销售数量合计", QTY),
                         (26, "销售金额合计", "销售金额合计", MONEY), (24, "销售成本", "销售成本", MONEY),
                         (24, "客户利润", "客户利润", MONEY), (26, "联系电话", "联系电话", ""), (26, "手机", "手机", ""),
                         (45, "公司名", "公司名", ""), (54, "地址", "地址", "")],
                        detail_sales + [(15, "出货人", "出货人", ""), (20, "备注", "备注", "")], "客户",
                        ["销售数量合计", "销售金额合计", "销售成本", "客户利润"])
    write_master_detail("YGLR.chm", "员工业绩(利润)",
                        [(40, "员工", "员工", ""), (40, "员工名", "员工名", ""), (30, "销售数量合计", "销售数量合计", QTY),
                         (35, "销售金额合计", "销售金额合计", MONEY), (35, "销售成本", "销售成本", MONEY),
                         (35, "员工利润", "员工利润", MONEY)],
                        detail_sales + [(15, "客户", "客户", ""), (20, "备注", "备注", "")], "员工",
                        ["销售数量合计", "销售金额合计", "销售成本", "员工利润"])
    debt_detail = lambda who, date, qty, price, op: [
        (22, date, date, "yyyy-MM-dd"), (22, "商品大类", "商品大类", ""), (34, "商品名称", "商品名称", ""),
        (22, "商品规格", "商品规格", ""), (24, "商品编码", "商品编码", ""), (16, qty, qty, QTY),
        (18, price, price, PRICE), (20, "合计", "合计", MONEY), (20, "已付金额", "已付金额", MONEY),
        (20, "欠款金额", "欠款金额", MONEY), (16, op, op, ""), (35, "备注", "备注", "")]
    write_master_detail("KHQK.chm", "销售出货应收（欠款）报表",
                        [(60, "客户", "客户", ""), (40, "合计", "合计", MONEY), (40, "已付金额", "已付金额", MONEY),
                         (40, "欠款金额", "欠款金额", MONEY)],
                        debt_detail("客户", "出货日期", "出货数量", "出货单价", "出货人"), "客户",
                        ["合计", "已付金额", "欠款金额"], capitals=("应收欠款合计", "欠款金额"))
    write_master_detail("GHSQK.chm", "采购进货应付（欠款）报表",
                        [(60, "供货商", "供货商", ""), (40, "合计", "合计", MONEY), (40, "已付金额", "已付金额", MONEY),
                         (40, "欠款金额", "欠款金额", MONEY)],
                        debt_detail("供货商", "进货日期", "进货数量", "进货单价", "进货人"), "供货商",
                        ["合计", "已付金额", "欠款金额"], capitals=("应付欠款合计", "欠款金额"))


if __name__ == "__main__":
    main()
