# The last 25 events of a lineage (renewals, uploads, activations), newest first.
data "tivrak_cloudcertificates_activity" "example" {
  lineage_id = 4321
  limit      = 25
}

output "activities" {
  value = data.tivrak_cloudcertificates_activity.example.activities
}
