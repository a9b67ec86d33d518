# The account's CDN streams.
data "tivrak_larkflows" "example" {
  log_type = "CDN"
}

output "streams" {
  value = data.tivrak_larkflows.example.streams_details
}
