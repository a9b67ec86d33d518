resource "tivrak_iam_api_client" "example" {
  client_type = "SERVICE_ACCOUNT"
  # The credential's other status.
  credential = {
    status = "INACTIVE"
  }
}
