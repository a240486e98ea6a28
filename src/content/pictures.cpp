// Pictures at the data level: location and expansion.
#include "content/pictures.h"
#include "content/catalogue.h"
#include "content/content_error.h"
#include "content/lzss.h"
#include "content/messages.h"

int16_t LocatePicture(const std::string& fileName, int16_t number, uint32_t fileSize, PictureLocation& where) {
  where = PictureLocation{};
  if (number <= 0) {
    where.Length = fileSize;
    return 0;
  }
  if (number + 1 > 50 || number + 1 > PictureCount)
    return RaisePictureError(ErrPictureMissing,
                             fileName + ": no existe la imagen " + std::to_string(number) +
                                 " (el contenedor tiene " + std::to_string(PictureCount) + " entradas)",
                             fileName + ": no picture " + std::to_string(number) + " (the container has " +
                                 std::to_string(PictureCount) + " entries)");
  uint32_t offset = 0;
  for (int i = 1; i <= number; i++) offset += PictureSizes[i];
  std::string mark = fileName.size() > 4 ? fileName.substr(4, 3) : std::string();
  if (PackedMode != 0 && mark != GetMessage(130)) offset += BlockOffset(static_cast<int16_t>(SectionCount + 2));
  where.Offset = offset;
  where.Length = PictureSizes[number + 1];
  return 0;
}

int16_t LoadPicture(const std::string& fileName, int16_t number, uint8_t* buffer, uint32_t compressedLimit,
                    uint32_t& produced) {
  produced = 0;
  // A picture file outside the book is a picture that cannot be had: the
  // page shows the frame of a missing one and goes on.
  if (BookFileName(fileName).empty())
    return RaisePictureError(ErrFileMissing, fileName + ": fuera del directorio del libro",
                             fileName + ": outside the book's directory");
  int16_t err = OpenContentFile(fileName);
  if (err) return err;
  uint32_t size = 0;
  if (ContentSize(ContentFileHandle, size) != 0) {
    CloseContentFile();
    return RaisePictureError(ErrFileRead, fileName + ": no se puede saber su tama\xA4o",
                             fileName + ": its size cannot be read");
  }
  PictureLocation where;
  err = LocatePicture(fileName, number, size, where);
  if (err) {
    CloseContentFile();
    return err;
  }
  uint32_t length = where.Length;
  if (compressedLimit > 0 && compressedLimit < length) length = compressedLimit;
  if (length > 65534) {
    CloseContentFile();
    return RaisePictureError(
        ErrPictureTooLong,
        fileName + ": la imagen " + std::to_string(number) + " ocupa m\xA0s de 65534 bytes comprimida",
        fileName + ": picture " + std::to_string(number) + " takes more than 65534 bytes compressed");
  }
  LzssSource src;
  src.MemoryInput = false;
  src.File = &ContentFileHandle;
  src.Offset = where.Offset;
  err = LzssDecode(static_cast<uint16_t>(length + 1), buffer, PictureBufferSize, src, produced);
  CloseContentFile();
  if (err == ErrSectionTooLong)
    return RaisePictureError(ErrPictureTooLong,
                             fileName + ": la imagen " + std::to_string(number) + " supera los " +
                                 std::to_string(PictureBufferSize) + " bytes al descomprimir",
                             fileName + ": picture " + std::to_string(number) + " expands past " +
                                 std::to_string(PictureBufferSize) + " bytes");
  if (err)
    return RaisePictureError(err, fileName + ": la imagen " + std::to_string(number) + " no se puede leer",
                             fileName + ": picture " + std::to_string(number) + " cannot be read");
  return 0;
}

uint32_t PictureDataSize(const uint8_t* record, int planes) {
  return 4u + static_cast<uint32_t>(planes) * PictureRowBytes(record) * (PictureHeightWord(record) + 1u);
}

std::string PictureCaption(const uint8_t* record, uint32_t size, int planes) {
  std::string caption;
  if (size < 4) return caption;
  for (uint32_t p = PictureDataSize(record, planes) + 2; p < size && record[p] != 13 && caption.size() < 80; p++)
    caption += static_cast<char>(record[p] ^ 0xFF);
  return caption;
}
