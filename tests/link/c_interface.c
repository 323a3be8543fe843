/* The public header compiles as C and its functions link from C. */
#include "KvAq50Com.h"

int32_t DecodeFromC(int32_t code) { return KvAq50Com_ConvertCO2ToData(code); }
uint16_t EncodeFromC(int32_t ppm) { return KvAq50Com_NormalizeCO2Data(ppm); }
int32_t ScanFromC(uint8_t *list, int32_t length) { return KvAq50Com_IsConnect(list, length); }
