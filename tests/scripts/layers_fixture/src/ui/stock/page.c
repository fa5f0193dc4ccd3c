/* A window's code: texts for people, no statements. */
const char *caption = "库存查询";
