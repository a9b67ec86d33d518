# The DNSSEC records of a signed zone, such as the DS record to give the parent zone.
data "tivrak_zone_dnssec_status" "example" {
  zone = "example.com"
}

output "ds_record" {
  value = data.tivrak_zone_dnssec_status.example.current_records.ds_record
}
