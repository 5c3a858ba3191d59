// Select records and their stored form.
#include "ZuzSelect.h"

#include "ZuzError.h"
#include "ZuzStream.h"
#include "ZuzTypes.h"

bool CZuzSelect::operator==(const CZuzSelect& other) const
{
    return IsDeeply() == other.IsDeeply() && m_classID == other.m_classID && m_tags == other.m_tags;
}

void CZuzSelect::Read(CZuzStream& stream)
{
    CZuzSelect read;
    read.m_deeply = stream.ReadBoolean(pZuzBooleanType) ? 1 : 0;
    read.m_classID = uint32_t(stream.ReadID(pZuzClassIDType));
    read.m_tags.Read(stream);
    if (stream.ReadTag(pZuzKeyType) != kZuzNullTag)
        ZuzThrowError(kZuzErrUnknownDataType);
    *this = read;
}

void CZuzSelect::Write(CZuzStream& stream) const
{
    stream.WriteBoolean(IsDeeply(), pZuzBooleanType);
    stream.WriteID(int32_t(m_classID), pZuzClassIDType);
    m_tags.Write(stream);
    stream.WriteTag(kZuzNullTag, pZuzKeyType);
}

uint32_t CZuzSelect::GetSize(const CZuzFormat* format) const
{
    return 9 + CZuzTagList::GetSize(format);
}
