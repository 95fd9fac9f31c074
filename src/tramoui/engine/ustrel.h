#pragma once

// Handles, XML, URLs, time codes and media.

#include <tramoui/engine/ustrel/audio_sample_info.h>
#include <tramoui/engine/ustrel/color.h>
#include <tramoui/engine/ustrel/digest.h>
#include <tramoui/engine/ustrel/exception.h>
#include <tramoui/engine/ustrel/field_table.h>
#include <tramoui/engine/ustrel/firewall_utilities.h>
#include <tramoui/engine/ustrel/interval_timer.h>
#include <tramoui/engine/ustrel/look_up_table.h>
#include <tramoui/engine/ustrel/media/closed_caption_track.h>
#include <tramoui/engine/ustrel/media/image_sequence.h>
#include <tramoui/engine/ustrel/media/media.h>
#include <tramoui/engine/ustrel/media/media_factory.h>
#include <tramoui/engine/ustrel/media/media_facts.h>
#include <tramoui/engine/ustrel/media/media_reference.h>
#include <tramoui/engine/ustrel/media/media_track.h>
#include <tramoui/engine/ustrel/media/picture_metadata.h>
#include <tramoui/engine/ustrel/media/pictures.h>
#include <tramoui/engine/ustrel/media/video_utilities.h>
#include <tramoui/engine/ustrel/process_utilities.h>
#include <tramoui/engine/ustrel/rate.h>
#include <tramoui/engine/ustrel/shared_object.h>
#include <tramoui/engine/ustrel/strings.h>
#include <tramoui/engine/ustrel/time_code.h>
#include <tramoui/engine/ustrel/url.h>
#include <tramoui/engine/ustrel/xml_object.h>
#include <tramoui/engine/ustrel/xml_service.h>
